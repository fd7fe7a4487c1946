#pragma once

#include <cstddef>
#include <cstdint>

// The engine reports system failures by Windows error code on both targets
// (Win32Exception, the file-system error mapping). This is the one
// translation of errno into those codes, for every Linux layer.
namespace zv::detail {

// The Windows code of an errno value. A value without a Windows
// counterpart keeps its number under the application bit (0x20000000), so
// that nothing is lost and no Windows code is claimed for it.
uint32_t WindowsErrorFromErrno(int error) noexcept;

// The same for a directory that was to be opened or searched: a missing
// one is a path not found, as Windows says of a search in it.
uint32_t WindowsDirectoryErrorFromErrno(int error) noexcept;

// The Windows text of a code the translation gives, NUL-terminated in
// `out`; for an errno kept under the application bit, the C library's
// text; empty for any other code.
void FormatWindowsErrorText(uint32_t code, char* out, size_t size) noexcept;

}  // namespace zv::detail
