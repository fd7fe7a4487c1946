#include "Text/Win32CodePageEncoding.h"

#include "Text/BasicCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace zv {

namespace {

constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kUTF8CodePage = 65001;
constexpr const char* kUTF16Name = "UTF-16LE";

struct CodePageName
{
    uint32_t CodePage;
    const char* IconvName;
    uint32_t MaxCharSize;
};

// The code pages this target converts, by their Windows numbers.
constexpr CodePageName kCodePages[] = {
    {65001, "UTF-8", 4},        {932, "CP932", 2},          {936, "CP936", 2},
    {949, "CP949", 2},          {950, "CP950", 2},          {20932, "EUC-JP", 3},
    {51949, "EUC-KR", 2},       {54936, "GB18030", 4},      {437, "CP437", 1},
    {850, "CP850", 1},          {866, "CP866", 1},          {874, "CP874", 1},
    {1250, "CP1250", 1},        {1251, "CP1251", 1},        {1252, "CP1252", 1},
    {1253, "CP1253", 1},        {1254, "CP1254", 1},        {1255, "CP1255", 1},
    {1256, "CP1256", 1},        {1257, "CP1257", 1},        {1258, "CP1258", 1},
    {10000, "MACINTOSH", 1},    {20127, "ASCII", 1},        {20866, "KOI8-R", 1},
    {21866, "KOI8-U", 1},       {28591, "ISO-8859-1", 1},   {28592, "ISO-8859-2", 1},
    {28593, "ISO-8859-3", 1},   {28594, "ISO-8859-4", 1},   {28595, "ISO-8859-5", 1},
    {28596, "ISO-8859-6", 1},   {28597, "ISO-8859-7", 1},   {28598, "ISO-8859-8", 1},
    {28599, "ISO-8859-9", 1},   {28603, "ISO-8859-13", 1},  {28605, "ISO-8859-15", 1},
};

// Locale codeset names that differ from the iconv names above.
constexpr struct
{
    const char* Codeset;
    uint32_t CodePage;
} kCodesetAliases[] = {
    {"UTF8", 65001}, {"SHIFTJIS", 932}, {"SJIS", 932}, {"WINDOWS31J", 932}, {"EUCJP", 20932},
    {"GB2312", 936}, {"GBK", 936},      {"EUCCN", 936}, {"EUCKR", 51949},   {"BIG5", 950},
};

std::string Normalize(const char* name)
{
    std::string out;
    for (; *name != '\0'; ++name) {
        const char c = *name;
        if (c == '-' || c == '_') {
            continue;
        }
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

const CodePageName* FindCodePage(uint32_t codePage)
{
    for (const CodePageName& entry : kCodePages) {
        if (entry.CodePage == codePage) {
            return &entry;
        }
    }
    return nullptr;
}

const CodePageName* FindCodeset(const std::string& codeset)
{
    const std::string name = Normalize(codeset.c_str());
    for (const CodePageName& entry : kCodePages) {
        if (Normalize(entry.IconvName) == name) {
            return &entry;
        }
    }
    for (const auto& alias : kCodesetAliases) {
        if (alias.Codeset == name) {
            return FindCodePage(alias.CodePage);
        }
    }
    return nullptr;
}

// The "C" locale's codeset says nothing about the text the system holds.
bool IsPlainCodeset(const char* codeset)
{
    return codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
           std::strcmp(codeset, "ASCII") == 0;
}

// The codeset of the thread's locale, else of the environment's locale,
// else UTF-8.
std::string LocaleCodeset()
{
    const char* current = nl_langinfo(CODESET);
    if (!IsPlainCodeset(current)) {
        return current;
    }
    std::string name = "UTF-8";
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (environment != static_cast<locale_t>(nullptr)) {
        const char* codeset = nl_langinfo_l(CODESET, environment);
        if (!IsPlainCodeset(codeset)) {
            name = codeset;
        }
        freelocale(environment);
    }
    return name;
}

class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (IsValid()) {
            iconv_close(mHandle);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool IsValid() const { return mHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return mHandle; }
    void ResetState() { iconv(mHandle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t mHandle;
};

// A byte is a lead byte when iconv finds it alone to be an incomplete
// character.
int FindLeadByteRanges(const char* iconvName, uint8_t* ranges, int maxRanges)
{
    IconvHandle handle(kUTF16Name, iconvName);
    int count = 0;
    int first = -1;
    for (int b = 0x80; b <= 0x100; ++b) {
        bool lead = false;
        if (b < 0x100) {
            char in[1] = {static_cast<char>(b)};
            char out[8];
            char* inPtr = in;
            char* outPtr = out;
            size_t inLeft = 1;
            size_t outLeft = sizeof(out);
            handle.ResetState();
            lead = iconv(handle.Get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) &&
                   errno == EINVAL;
        }
        if (lead && first < 0) {
            first = b;
        } else if (!lead && first >= 0) {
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
        if (!mPending.empty()) {
            mPending.insert(mPending.end(), bytes, bytes + inputByteSize);
            bytes = mPending.data();
            inLeft = mPending.size();
        }
        char* inPtr = const_cast<char*>(bytes);
        char* outPtr = reinterpret_cast<char*>(output);
        size_t outLeft = static_cast<size_t>(outputElementSize) * 2;
        std::vector<char> tail;
        while (inLeft > 0) {
            if (iconv(mHandle.Get(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
                break;
            }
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
            ++inPtr;
            --inLeft;
            ++mUsedDefaultCharCount;
            mHandle.ResetState();
        }
        mPending.swap(tail);
        const int units = static_cast<int>((outPtr - reinterpret_cast<char*>(output)) / 2);
        outCharsUsed = detail::CountCharsStrict(output, units);
        outBytesUsed = units * 2;
    }

    bool Completed() const override { return mPending.empty(); }

    void Reset() override
    {
        mPending.clear();
        mUsedDefaultCharCount = 0;
        mHandle.ResetState();
    }

private:
    IconvHandle mHandle;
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
            const size_t skip = detail::IsHighSurrogate(static_cast<uint16_t>(unit)) && inLeft >= 4 ? 4 : 2;
            inPtr += skip;
            inLeft -= skip;
            usedDefault = true;
            mHandle.ResetState();
        }
        size_t flushed = outLeft;
        if (iconv(mHandle.Get(), nullptr, nullptr, &outPtr, &flushed) == static_cast<size_t>(-1)) {
            detail::ThrowOutputTooSmall();
        }
        if (usedDefault) {
            ++mUsedDefaultCharCount;
        }
        outBytesUsed = static_cast<int>(outPtr - bytes);
        outCharsUsed = chars;
    }

private:
    IconvHandle mHandle;
    char mDefaultChar;
};

Win32CodePageEncoding::Win32CodePageEncoding(uint32_t codePage)
{
    std::string iconvName;
    const CodePageName* entry = nullptr;
    if (codePage == 0 || codePage == 1 || codePage == kThreadCodePage) {
        iconvName = LocaleCodeset();
        entry = FindCodeset(iconvName);
        if (entry != nullptr) {
            iconvName = entry->IconvName;
        }
    } else {
        entry = FindCodePage(codePage);
        if (entry == nullptr) {
            ZV_THROW(Win32Exception(kErrorInvalidParameter));
        }
        iconvName = entry->IconvName;
    }
    {
        IconvHandle probe(kUTF16Name, iconvName.c_str());
        if (!probe.IsValid()) {
            ZV_THROW(Win32Exception(kErrorInvalidParameter));
        }
    }
    mCodePage = entry != nullptr ? entry->CodePage : 0;
    mMaxCharSize = entry != nullptr ? entry->MaxCharSize : 4;
    std::snprintf(mCodePageName, sizeof(mCodePageName), "%s", iconvName.c_str());
    if (mMaxCharSize > 1 && mCodePage != kUTF8CodePage) {
        FindLeadByteRanges(mCodePageName, mLeadByte, kMaxLeadByteRanges);
    }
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
