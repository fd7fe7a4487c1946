/*
 * Converts between UTF-16 and a Windows code page through the system's conversion calls. The
 * encoding reads the properties of the code page once, in its constructor, and the decoders and
 * encoders it creates copy their settings from it. A decoder carries a lead byte without its trail
 * byte over to the next call, so a double-byte text may be split anywhere, but its blocks have to
 * arrive in order. Failures of the system calls are thrown as exceptions.
 */
#include "Text/Win32CodePageEncoding.h"

#include "Text/BasicCodec.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace zv {

namespace {

// Code pages whose conversion takes no flags and no default character.
bool TakesNoFlags(uint32_t codePage)
{
    // For these the encoder passes zero flags and null default-character arguments, because
    // WideCharToMultiByte would otherwise fail. Both ends of the range below belong to it.
    switch (codePage) {
    case 42:
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 52936:
    case 54936:
    case 65000:
    case 65001:
        return true;
    default:
        return codePage >= 57002 && codePage <= 57011;
    }
}

}  // namespace

class Win32CodePageEncoding::Win32CodePageDecoder final : public detail::BasicCodec<Decoder>
{
public:
    // Lead bytes are tracked only if a character takes at most two bytes and the code page lists
    // lead-byte ranges; a zero first entry means that it lists none.
    explicit Win32CodePageDecoder(const Win32CodePageEncoding& encoding)
        : BasicCodec(1, encoding.GetMaxByteCount(), encoding.GetMaxByteCount() == 2 && encoding.mLeadByte[0] != 0),
          mCodePage(encoding.GetCodePage())
    {
    }

    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        if (!detail::StartOutput(output, outputElementSize, inputByteSize, outBytesUsed, outCharsUsed)) {
            return;
        }
        const char* bytes = static_cast<const char*>(input);
        int units = 0;
        int begin = 0;
        int length = inputByteSize;
        if (CanRemain()) {
            if (mPendingLead != 0) {
                const char pair[2] = {static_cast<char>(mPendingLead), bytes[0]};
                // Cleared before the conversion, so that a pair that throws does not leave its
                // lead byte to the next call.
                mPendingLead = 0;
                units += Convert(pair, 2, output, outputElementSize);
                begin = 1;
            }
            // Steps over whole characters from the start, since a trail byte can have the value of
            // a lead byte. If 0x81 is a lead byte, the input 0x41 0x81 moves i to 1 and then to 3,
            // past the size 2: 0x81 is kept and only 0x41 is converted now.
            int i = begin;
            while (i < inputByteSize) {
                i += IsDBCSLeadByteEx(mCodePage, static_cast<BYTE>(bytes[i])) ? 2 : 1;
            }
            length = inputByteSize - begin;
            if (i > inputByteSize) {
                mPendingLead = static_cast<uint8_t>(bytes[inputByteSize - 1]);
                --length;
            }
        }
        // Nothing is left when the block held only the awaited trail byte or a single lead byte,
        // and MultiByteToWideChar treats a length of 0 as an error.
        if (length > 0) {
            units += Convert(bytes + begin, length, output + units, outputElementSize - units);
        }
        outCharsUsed = detail::CountCharsStrict(output, units);
        outBytesUsed = units * 2;
    }

    // False at the end of the input means that the text stops in the middle of a character.
    bool Completed() const override { return mPendingLead == 0; }

    void Reset() override
    {
        mPendingLead = 0;
        mUsedDefaultCharCount = 0;
    }

private:
    int Convert(const char* bytes, int length, WChar* output, int room) const
    {
        // With a room of 0 MultiByteToWideChar would return the size needed and write nothing,
        // which would look like success below.
        detail::RequireRoom(room, 1);
        const int units = MultiByteToWideChar(mCodePage, MB_ERR_INVALID_CHARS, bytes, length, output, room);
        if (units <= 0) {
            ZV_THROW(EncodingException("MultiByteToWideChar failed with error %lu", GetLastError()));
        }
        return units;
    }

    uint32_t mCodePage;
    // Zero stands for no pending byte.
    uint8_t mPendingLead = 0;
};

// Keeps nothing between calls.
class Win32CodePageEncoding::Win32CodePageEncoder final : public detail::BasicCodec<Encoder>
{
public:
    explicit Win32CodePageEncoder(const Win32CodePageEncoding& encoding)
        : BasicCodec(1, encoding.GetMaxByteCount(), false), mCodePage(encoding.GetCodePage())
    {
    }

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        char* bytes = static_cast<char*>(output);
        if (!detail::StartOutput(bytes, outputByteSize, inputElementSize, outBytesUsed, outCharsUsed)) {
            return;
        }
        if (CanRemain()) {
            ZV_THROW(NotImplementedException());
        }
        // Best-fit mappings are never used: they turn look-alikes such as
        // the full-width solidus into path separators and quotes.
        DWORD flags = WC_NO_BEST_FIT_CHARS;
        // A double-byte code page reads the default character as a string
        // of up to two bytes.
        char defaultChar[2] = {0, 0};
        const char* defaultCharArg = nullptr;
        BOOL usedDefault = FALSE;
        BOOL* usedDefaultArg = &usedDefault;
        if (TakesNoFlags(mCodePage)) {
            flags = 0;
            usedDefaultArg = nullptr;
        } else if (mFallbackReplacementChar != 0) {
            // Only the low byte of the replacement is used; the zero after it ends the string.
            defaultChar[0] = static_cast<char>(mFallbackReplacementChar & 0xFF);
            defaultCharArg = defaultChar;
        }
        const int written = WideCharToMultiByte(mCodePage, flags, input, inputElementSize, bytes, outputByteSize,
                                                defaultCharArg, usedDefaultArg);
        if (written <= 0) {
            ZV_THROW(EncodingException("WideCharToMultiByte failed with error %lu", GetLastError()));
        }
        // The system reports only whether a default character was used, so a call adds at most 1,
        // however many characters were replaced.
        if (usedDefault) {
            ++mUsedDefaultCharCount;
        }
        outCharsUsed = detail::CountCharsStrict(input, inputElementSize);
        outBytesUsed = written;
    }

private:
    uint32_t mCodePage;
};

// Throws if Windows does not know the code page, so an encoding that exists has its properties
// filled in.
Win32CodePageEncoding::Win32CodePageEncoding(uint32_t codePage)
{
    CPINFOEXA info;
    std::memset(&info, 0, sizeof(info));
    if (!GetCPInfoExA(codePage, 0, &info)) {
        ZV_THROW(Win32Exception(GetLastError()));
    }
    mMaxCharSize = info.MaxCharSize;
    std::memcpy(mDefaultChar, info.DefaultChar, sizeof(mDefaultChar));
    std::memcpy(mLeadByte, info.LeadByte, sizeof(mLeadByte));
    mUnicodeDefaultChar = info.UnicodeDefaultChar;
    // Windows returns the actual code page here for a placeholder such as CP_ACP, while mName is
    // built from the number passed in.
    mCodePage = info.CodePage;
    std::snprintf(mCodePageName, sizeof(mCodePageName), "%s", info.CodePageName);
    std::snprintf(mName, sizeof(mName), "cp%u", static_cast<unsigned>(codePage));
}

// The caller owns the new object.
Decoder* Win32CodePageEncoding::CreateDecoder() const
{
    return new Win32CodePageDecoder(*this);
}

Encoder* Win32CodePageEncoding::CreateEncoder() const
{
    return new Win32CodePageEncoder(*this);
}

}  // namespace zv
