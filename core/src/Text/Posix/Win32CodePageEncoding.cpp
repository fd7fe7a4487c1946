/*
 * Implements code page encodings on top of iconv, with UTF-16LE as the other side. The constructor
 * turns a code page number into an iconv name, checks that iconv supports it and collects the lead
 * byte ranges; CreateDecoder and CreateEncoder then make converters that hold an iconv handle
 * each. The decoder may carry a cut-off character from one call to the next in mPending. For the
 * UTF-8 code page both converters come from the engine's own encoding instead.
 */
#include "Text/Win32CodePageEncoding.h"

#include "Text/BasicCodec.h"

#include "Base/Posix/IconvHandle.h"
#include "Base/Posix/SystemCodeset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zv {

namespace {

using detail::CodePageName;
using detail::IconvHandle;

constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kUTF8CodePage = 65001;
constexpr const char* kUTF16Name = "UTF-16LE";

// A byte is a lead byte when iconv finds it alone to be an incomplete
// character.
int FindLeadByteRanges(const char* iconvName, uint8_t* ranges, int maxRanges)
{
    IconvHandle handle(kUTF16Name, iconvName);
    int count = 0;
    int first = -1;
    // The loop runs one step past 0xFF, where lead is false, so that a range reaching the last
    // byte is closed too: one begun at 0x81 is then stored as 0x81, 0xFF. Both ends of a stored
    // range are inclusive.
    for (int b = 0x80; b <= 0x100; ++b) {
        bool lead = false;
        if (b < 0x100) {
            char in[1] = {static_cast<char>(b)};
            char out[8];
            char* inPtr = in;
            char* outPtr = out;
            size_t inLeft = 1;
            size_t outLeft = sizeof(out);
            // The byte tried before may have left a partial state behind, which would distort the
            // answer for this one.
            handle.ResetState();
            // EINVAL is iconv's report for input that ends inside a character. A byte that is
            // invalid by itself gives EILSEQ and does not count as a lead byte.
            lead = iconv(handle.Get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) &&
                   errno == EINVAL;
        }
        if (lead && first < 0) {
            first = b;
        } else if (!lead && first >= 0) {
            // Further ranges are dropped once maxRanges is reached; the caller's array needs two
            // bytes for each range.
            if (count < maxRanges) {
                ranges[count * 2] = static_cast<uint8_t>(first);
                ranges[count * 2 + 1] = static_cast<uint8_t>(b - 1);
                ++count;
            }
            first = -1;
        }
    }
    return count;
}

}  // namespace

// iconv reports a character cut by the end of the input, so every
// multi-byte code page can keep such a tail for the next call.
class Win32CodePageEncoding::Win32CodePageDecoder final : public detail::BasicCodec<Decoder>
{
public:
    explicit Win32CodePageDecoder(const Win32CodePageEncoding& encoding)
        : BasicCodec(1, encoding.GetMaxByteCount(), encoding.GetMaxByteCount() > 1),
          mHandle(kUTF16Name, encoding.mCodePageName)
    {
    }

    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        if (!detail::StartOutput(output, outputElementSize, inputByteSize, outBytesUsed, outCharsUsed)) {
            return;
        }
        const char* bytes = static_cast<const char*>(input);
        size_t inLeft = static_cast<size_t>(inputByteSize);
        // Bytes kept from the last call go in front of the new ones. From here on bytes may point
        // into mPending, so mPending must stay unchanged until the loop is done; that is why the
        // new tail is collected separately and swapped in afterwards.
        if (!mPending.empty()) {
            mPending.insert(mPending.end(), bytes, bytes + inputByteSize);
            bytes = mPending.data();
            inLeft = mPending.size();
        }
        char* inPtr = const_cast<char*>(bytes);
        char* outPtr = reinterpret_cast<char*>(output);
        size_t outLeft = static_cast<size_t>(outputElementSize) * 2;
        std::vector<char> tail;
        // One iconv call takes the whole input if nothing is wrong with it; another round is
        // needed only after a replacement.
        while (inLeft > 0) {
            if (iconv(mHandle.Get(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
                break;
            }
            // The input ends inside a character. If the codec may keep a remainder, those bytes
            // wait for the next call; if not, they fall through to the replacement below.
            if (errno == EINVAL && CanRemain()) {
                tail.assign(inPtr, inPtr + inLeft);
                break;
            }
            if (errno == E2BIG) {
                detail::ThrowOutputTooSmall();
            }
            // An invalid or (without remaining) cut-off sequence.
            const int fallback = detail::RequireFallback(mFallbackReplacementChar);
            detail::RequireRoom(static_cast<std::ptrdiff_t>(outLeft), 2);
            const WChar unit = static_cast<WChar>(fallback);
            std::memcpy(outPtr, &unit, 2);
            outPtr += 2;
            outLeft -= 2;
            // Only one byte is skipped, so a valid character that starts right behind a bad byte
            // is still found. Two bytes refused in a row give two replacement units and raise the
            // count by 2.
            ++inPtr;
            --inLeft;
            ++mUsedDefaultCharCount;
            mHandle.ResetState();
        }
        mPending.swap(tail);
        // Measured in UTF-16 units of two bytes each: 14 bytes written make 7 units, and
        // outBytesUsed becomes 14 again.
        const int units = static_cast<int>((outPtr - reinterpret_cast<char*>(output)) / 2);
        outCharsUsed = detail::CountCharsStrict(output, units);
        outBytesUsed = units * 2;
    }

    // False while the first bytes of a cut-off character are waiting for the rest.
    bool Completed() const override { return mPending.empty(); }

    // The pending bytes and the iconv state have to go together, or the next input would be read
    // as the continuation of the old one.
    void Reset() override
    {
        mPending.clear();
        mUsedDefaultCharCount = 0;
        mHandle.ResetState();
    }

private:
    IconvHandle mHandle;
    // The cut-off character from the end of the last input, empty if that input ended cleanly.
    std::vector<char> mPending;
};

// iconv never substitutes look-alike characters, so nothing turns into a
// path separator or a quote by best fit. Keeps nothing between calls.
class Win32CodePageEncoding::Win32CodePageEncoder final : public detail::BasicCodec<Encoder>
{
public:
    explicit Win32CodePageEncoder(const Win32CodePageEncoding& encoding)
        : BasicCodec(1, encoding.GetMaxByteCount(), false),
          mHandle(encoding.mCodePageName, kUTF16Name),
          mDefaultChar(encoding.mDefaultChar[0])
    {
    }

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        char* bytes = static_cast<char*>(output);
        if (!detail::StartOutput(bytes, outputByteSize, inputElementSize, outBytesUsed, outCharsUsed)) {
            return;
        }
        const int chars = detail::CountCharsStrict(input, inputElementSize);
        char* inPtr = reinterpret_cast<char*>(const_cast<WChar*>(input));
        size_t inLeft = static_cast<size_t>(inputElementSize) * 2;
        char* outPtr = bytes;
        size_t outLeft = static_cast<size_t>(outputByteSize);
        bool usedDefault = false;
        while (inLeft > 0) {
            if (iconv(mHandle.Get(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                detail::ThrowOutputTooSmall();
            }
            // Only EILSEQ is answered with the default character. Other errors, such as EINVAL for
            // input that ends inside a surrogate pair, are thrown.
            if (errno != EILSEQ) {
                ZV_THROW(EncodingException());
            }
            // A character the code page cannot hold: the default character.
            detail::RequireRoom(static_cast<std::ptrdiff_t>(outLeft), 1);
            *outPtr++ = static_cast<char>(mFallbackReplacementChar != 0 ? mFallbackReplacementChar & 0xFF
                                                                        : mDefaultChar);
            --outLeft;
            WChar unit;
            std::memcpy(&unit, inPtr, 2);
            // A character outside the basic plane takes two units, and both are skipped so that
            // one default character stands for it. The test of inLeft keeps the skip inside the
            // input.
            const size_t skip = detail::IsHighSurrogate(static_cast<uint16_t>(unit)) && inLeft >= 4 ? 4 : 2;
            inPtr += skip;
            inLeft -= skip;
            usedDefault = true;
            mHandle.ResetState();
        }
        // The call with null input writes the closing shift sequence of a stateful code page,
        // which needs room in the output as well.
        size_t flushed = outLeft;
        if (iconv(mHandle.Get(), nullptr, nullptr, &outPtr, &flushed) == static_cast<size_t>(-1)) {
            detail::ThrowOutputTooSmall();
        }
        // Goes up by one for a call, however many characters were replaced in it; the decoder
        // counts each replacement.
        if (usedDefault) {
            ++mUsedDefaultCharCount;
        }
        outBytesUsed = static_cast<int>(outPtr - bytes);
        outCharsUsed = chars;
    }

private:
    IconvHandle mHandle;
    // Written for characters the code page lacks when mFallbackReplacementChar is 0.
    char mDefaultChar;
};

Win32CodePageEncoding::Win32CodePageEncoding(uint32_t codePage)
{
    const char* iconvName = nullptr;
    const CodePageName* entry = nullptr;
    // The ANSI, OEM and thread code pages are all the system codeset here.
    if (codePage == 0 || codePage == 1 || codePage == kThreadCodePage) {
        const detail::SystemCodeset& system = detail::GetSystemCodeset();
        entry = system.entry;
        iconvName = system.iconvName;
    } else {
        entry = detail::FindCodePageName(codePage);
        if (entry == nullptr) {
            ZV_THROW(Win32Exception(kErrorInvalidParameter));
        }
        iconvName = entry->IconvName;
    }
    {
        // Opened just to learn whether iconv supports the name, so an unsupported code page fails
        // here and not later, when a converter is made.
        IconvHandle probe(kUTF16Name, iconvName);
        if (!probe.IsValid()) {
            ZV_THROW(Win32Exception(kErrorInvalidParameter));
        }
    }
    // The system codeset may have no table entry. The code page is then 0, and 4 bytes are assumed
    // as the longest character.
    mCodePage = entry != nullptr ? entry->CodePage : 0;
    mMaxCharSize = entry != nullptr ? entry->MaxCharSize : 4;
    std::snprintf(mCodePageName, sizeof(mCodePageName), "%s", iconvName);
    // Single-byte code pages have no lead bytes to look for, and UTF-8 is left out too.
    // mCodePageName must be filled in before this call, which opens iconv with it.
    if (mMaxCharSize > 1 && mCodePage != kUTF8CodePage) {
        FindLeadByteRanges(mCodePageName, mLeadByte, kMaxLeadByteRanges);
    }
    // Uses the number that was asked for, so the name is cp0 for code page 0 even when mCodePage
    // holds the resolved one.
    std::snprintf(mName, sizeof(mName), "cp%u", static_cast<unsigned>(codePage));
}

// UTF-8, the usual system codeset here, converts without iconv: the
// engine's own codecs give the same results for every input.
Decoder* Win32CodePageEncoding::CreateDecoder() const
{
    if (mCodePage == kUTF8CodePage) {
        return GetUTF8Encoding()->CreateDecoder();
    }
    return new Win32CodePageDecoder(*this);
}

Encoder* Win32CodePageEncoding::CreateEncoder() const
{
    if (mCodePage == kUTF8CodePage) {
        return GetUTF8Encoding()->CreateEncoder();
    }
    return new Win32CodePageEncoder(*this);
}

}  // namespace zv
