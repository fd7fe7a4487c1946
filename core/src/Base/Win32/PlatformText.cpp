#include "Base/PlatformText.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include <windows.h>

namespace zv::detail {

size_t WideToLocaleMultiByte(const WChar* text, size_t length, char* out, size_t room)
{
    std::mbstate_t state{};
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        char bytes[MB_LEN_MAX];
        size_t count = std::wcrtomb(bytes, text[i], &state);
        if (count == static_cast<size_t>(-1)) {
            return 0;
        }
        if (written + count > room) {
            break;
        }
        std::memcpy(out + written, bytes, count);
        written += count;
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
