#pragma once

#include <cstdint>

// The code pages the Linux target converts through iconv, by their Windows
// numbers, and the one of them that is the system code page.
namespace zv::detail {

struct CodePageName
{
    uint32_t CodePage;
    const char* IconvName;
    uint32_t MaxCharSize;
};

// Null for a code page this target does not convert.
const CodePageName* FindCodePageName(uint32_t codePage) noexcept;

struct SystemCodeset
{
    // Null when the locale's codeset has no Windows number.
    const CodePageName* entry;
    // What every conversion of system text hands to iconv.
    char iconvName[64];
    // See IsSystemLeadByte.
    bool leadByte[256];
};

// The codeset of the locale the environment names now (LC_ALL, LC_CTYPE,
// LANG), cut to the buffer; empty when the environment names no locale
// there is.
void ReadEnvironmentCodeset(char (&out)[sizeof(SystemCodeset::iconvName)]) noexcept;
// The system code page of a locale whose codeset has that name: its table
// entry, its iconv name and its lead bytes. UTF-8 stands in for the "C"
// locale's codeset, for none at all, and for one iconv cannot convert.
SystemCodeset FindSystemCodeset(const char* codesetName) noexcept;

// Found once, from the environment's locale.
const SystemCodeset& GetSystemCodeset() noexcept;

}  // namespace zv::detail
