#pragma once

#include "Base/Common.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The one place that knows the system's text: its code page, conversion
// between it and UTF-16, and its character boundaries. It sits below the
// encoding classes, so that exceptions can be built before (and by) any of
// those. It raises nothing of its own: every failure is its result (only a
// failed allocation comes out, as std::bad_alloc). On Windows the
// system code page is the calling thread's ANSI code page; on Linux it is
// the codeset of the environment's locale, read once, and UTF-8 where that
// locale is plain ASCII.
namespace zv::detail {

using WideString = std::basic_string<WChar>;

// The Windows number of the system code page; on Linux 0 when the
// locale's codeset has none.
uint32_t GetSystemCodePage() noexcept;

// Strict conversions: false when the text is not valid in the source, or a
// character has no form in the target.
bool SystemToWide(const char* text, size_t length, WideString& out);
bool WideToSystem(const WChar* text, size_t length, std::string& out);

// Converts UTF-16 text to the system code page into at most `room` bytes;
// a character is never cut, and one the code page lacks becomes '?'.
// Returns the bytes written.
size_t WideToSystemMultiByte(const WChar* text, size_t length, char* out, size_t room) noexcept;

// Whether the byte starts a two-byte character whose second byte may be
// ASCII, so that a scan for separators must step over both. In UTF-8 and
// EUC-JP every byte of a multi-byte character is 0x80 or above and counts
// alone.
bool IsSystemLeadByte(unsigned char byte) noexcept;

// The built-in texts are Shift_JIS; this gives them in the system code page
// (unchanged when they cannot be converted).
std::string ShiftJisToSystemText(const char* text);

// The system's description of a Windows error code, NUL-terminated in
// `out`; empty when there is none.
void GetSystemErrorText(uint32_t code, char* out, size_t size) noexcept;

}  // namespace zv::detail
