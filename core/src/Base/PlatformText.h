#pragma once

#include "Base/Common.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Text services of the core's base layer that differ by platform. They sit
// below the encoding classes, so that exceptions can be built before (and
// by) any of those.
namespace zv::detail {

// Converts UTF-16 text to multi-byte text of the current C locale into at
// most `room` bytes. A character that cannot be converted makes the whole
// result empty (0), as the C runtime's checked conversion does.
size_t WideToLocaleMultiByte(const WChar* text, size_t length, char* out, size_t room);

// The built-in texts are Shift_JIS; this gives them in the system code page.
std::string ShiftJisToSystemText(const char* text);

// The system's description of an error code, NUL-terminated in `out`.
void GetSystemErrorText(uint32_t code, char* out, size_t size);

}  // namespace zv::detail
