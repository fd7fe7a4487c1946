/*
 * Translates errno values into Windows error codes and turns such codes back into text. The two
 * directions share the application bit: an errno missing from the table travels inside the code
 * under that bit, and the text lookup strips the bit to ask the C library about the original
 * number. Table lookups come first in both directions, and the data is constant, so no call
 * depends on an earlier one.
 */
#include "Base/Posix/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zv::detail {
namespace {

constexpr uint32_t kApplicationBit = 0x20000000u;
constexpr uint32_t kErrorPathNotFound = 3;

struct ErrnoMapping
{
    int error;
    uint32_t windowsCode;
};

// Several errno values may share one Windows code, so the original errno cannot be recovered from
// a mapped code. Each code used here also has a row in kWindowsTexts; a new code without one would
// format as an empty text.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, 2},          // ERROR_FILE_NOT_FOUND
    {ENOTDIR, 3},         // ERROR_PATH_NOT_FOUND
    {EMFILE, 4},          // ERROR_TOO_MANY_OPEN_FILES
    {ENFILE, 4},
    {EACCES, 5},          // ERROR_ACCESS_DENIED
    {EPERM, 5},
    {EROFS, 5},
    {EISDIR, 5},
    {EBADF, 6},           // ERROR_INVALID_HANDLE
    {ENOMEM, 8},          // ERROR_NOT_ENOUGH_MEMORY
    {EXDEV, 17},          // ERROR_NOT_SAME_DEVICE
    {ETXTBSY, 32},        // ERROR_SHARING_VIOLATION
    {ENOSYS, 50},         // ERROR_NOT_SUPPORTED
    {EOPNOTSUPP, 50},
    {EEXIST, 80},         // ERROR_FILE_EXISTS
    {EINVAL, 87},         // ERROR_INVALID_PARAMETER
    {EPIPE, 109},         // ERROR_BROKEN_PIPE
    {ENOSPC, 112},        // ERROR_DISK_FULL
    {ENOTEMPTY, 145},     // ERROR_DIR_NOT_EMPTY
    {EBUSY, 170},         // ERROR_BUSY
    {ENAMETOOLONG, 206},  // ERROR_FILENAME_EXCED_RANGE
    {EFAULT, 998},        // ERROR_NOACCESS
    {EIO, 1117},          // ERROR_IO_DEVICE
    {ETIMEDOUT, 1460},    // ERROR_TIMEOUT
    {ELOOP, 1921},        // ERROR_CANT_RESOLVE_FILENAME
};

// The texts keep their closing CR LF, which callers receive as part of the message.
struct WindowsText
{
    uint32_t code;
    const char* text;
};

// What FormatMessage gives for these codes on an English Windows.
constexpr WindowsText kWindowsTexts[] = {
    {2, "The system cannot find the file specified.\r\n"},
    {3, "The system cannot find the path specified.\r\n"},
    {4, "The system cannot open the file.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is invalid.\r\n"},
    {8, "Not enough memory resources are available to process this command.\r\n"},
    {17, "The system cannot move the file to a different disk drive.\r\n"},
    {32, "The process cannot access the file because it is being used by another process.\r\n"},
    {50, "The request is not supported.\r\n"},
    {80, "The file exists.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {109, "The pipe has been ended.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {145, "The directory is not empty.\r\n"},
    {170, "The requested resource is in use.\r\n"},
    {206, "The filename or extension is too long.\r\n"},
    {998, "Invalid access to memory location.\r\n"},
    {1117, "The request could not be performed because of an I/O device error.\r\n"},
    {1460, "This operation returned because the timeout period expired.\r\n"},
    {1921, "The name of the file cannot be resolved by the system.\r\n"},
};

}  // namespace

uint32_t WindowsErrorFromErrno(int error) noexcept
{
    for (const ErrnoMapping& mapping : kErrnoTable) {
        if (mapping.error == error) {
            return mapping.windowsCode;
        }
    }
    // For example, errno 11 has no row and becomes 0x2000000B. Zero has none either and becomes
    // 0x20000000 rather than 0, so pass only the errno of a call that failed.
    return kApplicationBit | static_cast<uint32_t>(error);
}

uint32_t WindowsDirectoryErrorFromErrno(int error) noexcept
{
    // Only ENOENT differs, giving 3 instead of 2; ENOTDIR is 3 by either route.
    return error == ENOENT ? kErrorPathNotFound : WindowsErrorFromErrno(error);
}

void FormatWindowsErrorText(uint32_t code, char* out, size_t size) noexcept
{
    // Without room for even the terminator, the write to out[0] below would be out of bounds.
    if (size == 0) {
        return;
    }
    // This is the result for a code that neither the table nor the application bit accounts for.
    out[0] = '\0';
    for (const WindowsText& entry : kWindowsTexts) {
        if (entry.code == code) {
            std::snprintf(out, size, "%s", entry.text);
            return;
        }
    }
    if ((code & kApplicationBit) != 0) {
        // GNU strerror_r may return a static text instead of filling the buffer.
        char buffer[256] = {};
        const char* text = strerror_r(static_cast<int>(code & ~kApplicationBit), buffer, sizeof(buffer));
        std::snprintf(out, size, "%s", text != nullptr ? text : "");
    }
}

}  // namespace zv::detail
