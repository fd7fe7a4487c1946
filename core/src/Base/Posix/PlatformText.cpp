#include "Base/PlatformText.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace zv::detail {
namespace {

// The system code page is the codeset of the environment's locale; a
// plain C or POSIX locale (ASCII) would lose every built-in text, so UTF-8
// stands in for it.
std::string SystemCodeset()
{
    std::string codeset = "UTF-8";
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale != static_cast<locale_t>(0)) {
        const char* name = nl_langinfo_l(CODESET, locale);
        if (name != nullptr && name[0] != '\0' && std::strcmp(name, "ANSI_X3.4-1968") != 0 &&
            std::strcmp(name, "ASCII") != 0 && std::strcmp(name, "US-ASCII") != 0) {
            codeset = name;
        }
        freelocale(locale);
    }
    return codeset;
}

bool Convert(const char* toCodeset, const char* text, std::string& out)
{
    size_t inLeft = std::strlen(text);
    // Allocated before the converter is opened, which a failure here would
    // otherwise leave open.
    std::string result(inLeft * 4 + 16, '\0');
    iconv_t converter = iconv_open(toCodeset, "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    char* in = const_cast<char*>(text);
    char* outPtr = &result[0];
    size_t outLeft = result.size();
    size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1)) {
        return false;
    }
    result.resize(result.size() - outLeft);
    out = result;
    return true;
}

}  // namespace

size_t WideToSystemMultiByte(const WChar* text, size_t length, char* out, size_t room)
{
    iconv_t converter = iconv_open(SystemCodeset().c_str(), "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        converter = iconv_open("UTF-8", "UTF-16LE");
        if (converter == reinterpret_cast<iconv_t>(-1)) {
            return 0;
        }
    }
    // One character at a time, so that the room never cuts one in two.
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        const bool pair = i + 1 < length && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const size_t units = pair ? 2 : 1;
        char16_t unitsLE[2];
        for (size_t u = 0; u < units; ++u) {
            unitsLE[u] = text[i + u];  // the machine is little endian
        }
        char* in = reinterpret_cast<char*>(unitsLE);
        size_t inLeft = units * sizeof(char16_t);
        char bytes[16];
        char* outPtr = bytes;
        size_t outLeft = sizeof(bytes);
        size_t count = 0;
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            bytes[0] = '?';
            count = 1;
        } else {
            count = sizeof(bytes) - outLeft;
        }
        if (written + count > room) {
            break;
        }
        std::memcpy(out + written, bytes, count);
        written += count;
        i += units;
    }
    iconv_close(converter);
    return written;
}

std::string ShiftJisToSystemText(const char* text)
{
    std::string converted;
    if (Convert(SystemCodeset().c_str(), text, converted) || Convert("UTF-8", text, converted)) {
        return converted;
    }
    return text;
}

void GetSystemErrorText(uint32_t code, char* out, size_t size)
{
    if (size == 0) {
        return;
    }
    // GNU strerror_r may return a static text instead of filling the buffer.
    char buffer[256] = {};
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof(buffer));
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

}  // namespace zv::detail
