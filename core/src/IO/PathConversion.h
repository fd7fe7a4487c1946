#pragma once

#include "Base/Common.h"

#include <cstddef>
#include <string>

// Conversions of path text between the system multi-byte code page and
// UTF-16, and the code page's character boundaries. The path code scans
// narrow text with these, so that the trail byte of a double-byte
// character is never taken for a separator or case-folded.
namespace zv::detail {

using WideString = std::basic_string<WChar>;

// False when the text is not valid in the source encoding.
bool SystemToWide(const char* text, size_t length, WideString& out);
bool WideToSystem(const WChar* text, size_t length, std::string& out);

// Whether the byte starts a two-byte character of the system code page.
// UTF-8, the Linux system code page, never has an ASCII byte inside a
// multi-byte character, so it needs no such test.
bool IsLeadByte(unsigned char byte);

// Number of bytes (1 or 2) of the character at text; a lead byte before the
// terminator counts alone.
inline int CharLength(const char* text)
{
    return IsLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

inline int CharLength(const WChar*)
{
    return 1;
}

}  // namespace zv::detail
