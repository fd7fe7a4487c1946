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

// Found once, from the environment's locale.
const SystemCodeset& GetSystemCodeset() noexcept;

}  // namespace zv::detail
