#pragma once

#include "Text/Encoding.h"

#include <cstdint>

namespace zv {

// Any code page of the system, converted by the operating system: the
// engine's system multi-byte encoding. Windows converts through its
// code-page services; other targets through iconv, for the code pages that
// have a known iconv name and for the codeset of the process locale.
class Win32CodePageEncoding : public Encoding
{
public:
    class Win32CodePageDecoder;
    class Win32CodePageEncoder;

    // The calling thread's ANSI code page (on other targets: the codeset of
    // the locale).
    static constexpr uint32_t kThreadCodePage = 3;
    static constexpr int kMaxLeadByteRanges = 6;

    // A code page that the system does not know throws Win32Exception.
    explicit Win32CodePageEncoding(uint32_t codePage);

    // "cp" and the code page number given to the constructor.
    const char* GetName() const override { return mName; }
    int GetMinByteCount() const override { return 1; }
    int GetMaxByteCount() const override { return static_cast<int>(mMaxCharSize); }
    Decoder* CreateDecoder() const override;
    Encoder* CreateEncoder() const override;
    const char* GetPreamble() const override { return nullptr; }
    int GetCharacterCount(const void* bytes, int byteCount) const override;
    int GetLeadExtraLength(const void* bytes, int byteCount) const override;

    // The code page that the system resolved (932, 1252, 65001 ...).
    uint32_t GetCodePage() const { return mCodePage; }
    // The system's own name of the code page.
    const char* GetCodePageName() const { return mCodePageName; }
    bool IsLeadByte(uint8_t b) const;

private:
    // The system's record of the code page.
    uint32_t mMaxCharSize = 1;
    uint8_t mDefaultChar[2] = {'?', 0};
    uint8_t mLeadByte[kMaxLeadByteRanges * 2] = {};
    uint16_t mUnicodeDefaultChar = '?';
    uint32_t mCodePage = 0;
    char mCodePageName[260] = {};
    char mName[16] = {};
};

}  // namespace zv
