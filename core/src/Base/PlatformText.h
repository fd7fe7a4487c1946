#pragma once

#include "Base/Common.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Text services of the core's base layer that differ by platform. They sit
// below the encoding classes, so that exceptions can be built before (and
// by) any of those.
namespace zv::detail {

// Converts UTF-16 text to the system code page, the code page of all the
// engine's char text, into at most `room` bytes; a character is never cut,
// and one the code page lacks becomes '?'. Returns the bytes written.
size_t WideToSystemMultiByte(const WChar* text, size_t length, char* out, size_t room);

// The built-in texts are Shift_JIS; this gives them in the system code page.
std::string ShiftJisToSystemText(const char* text);

// The system's description of an error code, NUL-terminated in `out`.
void GetSystemErrorText(uint32_t code, char* out, size_t size);

}  // namespace zv::detail
