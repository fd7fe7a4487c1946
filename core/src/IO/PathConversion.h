#pragma once

#include "Base/PlatformText.h"

// The path code scans narrow text by the system code page's characters, so
// that the trail byte of a double-byte character is never taken for a
// separator or case-folded; conversions of path text go through the system
// text functions.
namespace zv::detail {

// Number of bytes (1 or 2) of the character at text; a lead byte before the
// terminator counts alone.
inline int CharLength(const char* text)
{
    return IsSystemLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

inline int CharLength(const WChar*)
{
    return 1;
}

}  // namespace zv::detail
