#include "Base/PlatformText.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

namespace zv::detail {

size_t WideToSystemMultiByte(const WChar* text, size_t length, char* out, size_t room)
{
    // One character at a time, so that the room never cuts one in two.
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        const bool pair = i + 1 < length && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]);
        const int units = pair ? 2 : 1;
        char bytes[8];
        int count = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text + i, units, bytes, sizeof(bytes), "?",
                                        nullptr);
        if (count <= 0) {
            bytes[0] = '?';
            count = 1;
        }
        if (written + static_cast<size_t>(count) > room) {
            break;
        }
        std::memcpy(out + written, bytes, static_cast<size_t>(count));
        written += static_cast<size_t>(count);
        i += static_cast<size_t>(units);
    }
    return written;
}

// The built-in texts are kept as they are: the product's code page is 932.
std::string ShiftJisToSystemText(const char* text)
{
    return text;
}

void GetSystemErrorText(uint32_t code, char* out, size_t size)
{
    if (size == 0) {
        return;
    }
    out[0] = '\0';
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, out,
                                  static_cast<DWORD>(size), nullptr);
    if (length == 0) {
        out[0] = '\0';
    }
}

}  // namespace zv::detail
