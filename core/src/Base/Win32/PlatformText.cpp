/*
 * Converts text between UTF-16 and the thread's ANSI code page and fetches system error messages.
 * SystemToWide and WideToSystem measure first, then size the output and convert, and return false
 * when something cannot be represented. WideToSystemMultiByte reports no failure: it puts '?' for
 * such characters and stops when the caller's buffer is full. Both wide-to-narrow paths first ask
 * for the real number of the code page, because the permitted flags differ for UTF-8.
 */
#include "Base/PlatformText.h"

#include <cstring>

#include <windows.h>

namespace zv::detail {
namespace {

// UTF-8 takes neither best-fit flags nor a default character.
bool IsUTF8(UINT codePage)
{
    return codePage == CP_UTF8;
}

}  // namespace

uint32_t GetSystemCodePage() noexcept
{
    CPINFOEXA info;
    std::memset(&info, 0, sizeof(info));
    // If the lookup fails the pseudo value is returned, which the conversion functions accept as
    // well.
    return GetCPInfoExA(CP_THREAD_ACP, 0, &info) ? info.CodePage : CP_THREAD_ACP;
}

bool SystemToWide(const char* text, size_t length, WideString& out)
{
    out.clear();
    // The system call treats a zero length as an error, so empty text is answered here.
    if (length == 0) {
        return true;
    }
    const int count = ::MultiByteToWideChar(CP_THREAD_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length),
                                            nullptr, 0);
    if (count <= 0) {
        return false;
    }
    // The length was passed explicitly, so count includes no terminator.
    out.resize(static_cast<size_t>(count));
    ::MultiByteToWideChar(CP_THREAD_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), &out[0], count);
    return true;
}

// Best-fit mappings are never used: they turn look-alikes such as the
// full-width solidus into separators and quotes.
bool WideToSystem(const WChar* text, size_t length, std::string& out)
{
    out.clear();
    if (length == 0) {
        return true;
    }
    const UINT codePage = GetSystemCodePage();
    const DWORD flags = IsUTF8(codePage) ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // The system call rejects this pointer for UTF-8; there a lone surrogate gives a count of 0
    // instead.
    BOOL* usedDefaultArg = IsUTF8(codePage) ? nullptr : &usedDefault;
    const int count =
        ::WideCharToMultiByte(codePage, flags, text, static_cast<int>(length), nullptr, 0, nullptr, usedDefaultArg);
    if (count <= 0 || usedDefault) {
        return false;
    }
    out.resize(static_cast<size_t>(count));
    ::WideCharToMultiByte(codePage, flags, text, static_cast<int>(length), &out[0], count, nullptr, nullptr);
    return true;
}

size_t WideToSystemMultiByte(const WChar* text, size_t length, char* out, size_t room) noexcept
{
    const UINT codePage = GetSystemCodePage();
    const DWORD flags = IsUTF8(codePage) ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const char* defaultChar = IsUTF8(codePage) ? nullptr : "?";
    // One character at a time, so that the room never cuts one in two.
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        // Both halves of a surrogate pair go in together; alone, neither could be converted.
        const bool pair = i + 1 < length && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]);
        const int units = pair ? 2 : 1;
        char bytes[8];
        int count = WideCharToMultiByte(codePage, flags, text + i, units, bytes, sizeof(bytes), defaultChar, nullptr);
        if (count <= 0) {
            bytes[0] = '?';
            count = 1;
        }
        // With 2 bytes of room left, a 3-byte character is not started, so the result can be
        // smaller than room. No terminator is added.
        if (written + static_cast<size_t>(count) > room) {
            break;
        }
        std::memcpy(out + written, bytes, static_cast<size_t>(count));
        written += static_cast<size_t>(count);
        i += static_cast<size_t>(units);
    }
    return written;
}

bool IsSystemLeadByte(unsigned char byte) noexcept
{
    return byte >= 0x80 && ::IsDBCSLeadByteEx(CP_THREAD_ACP, byte);
}

// The built-in texts are kept as they are: the product's code page is 932.
std::string ShiftJisToSystemText(const char* text)
{
    return text;
}

void GetSystemErrorText(uint32_t code, char* out, size_t size) noexcept
{
    if (size == 0) {
        return;
    }
    out[0] = '\0';
    // Without the ignore flag, a message with a placeholder such as %1 would call for arguments
    // that are not there.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, out,
                                  static_cast<DWORD>(size), nullptr);
    if (length == 0) {
        out[0] = '\0';
    }
}

}  // namespace zv::detail
