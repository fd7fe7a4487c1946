/*
 * Converts paths between the ANSI code page and UTF-16 through the Windows conversion calls, first
 * asking for the size and then filling the output. Text that has no counterpart on the other side
 * gives false and an empty output.
 */
#include "IO/PathConversion.h"

#include <windows.h>

namespace zv::detail {

bool SystemToWide(const char* text, size_t length, WideString& out)
{
    out.clear();
    // The system call treats a length of 0 as an error, so empty text is handled before it.
    if (length == 0) {
        return true;
    }
    const int count = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0);
    if (count <= 0) {
        return false;
    }
    out.resize(static_cast<size_t>(count));
    ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), &out[0], count);
    return true;
}

bool WideToSystem(const WChar* text, size_t length, std::string& out)
{
    out.clear();
    if (length == 0) {
        return true;
    }
    BOOL usedDefault = FALSE;
    const int count = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, &usedDefault);
    // A replaced character would name a different file, so the conversion is refused.
    if (count <= 0 || usedDefault) {
        return false;
    }
    out.resize(static_cast<size_t>(count));
    ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), &out[0], count, nullptr, nullptr);
    return true;
}

bool IsLeadByte(unsigned char byte)
{
    return byte >= 0x80 && ::IsDBCSLeadByte(byte);
}

}  // namespace zv::detail
