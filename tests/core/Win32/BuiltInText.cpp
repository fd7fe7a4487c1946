/*
 * Converts UTF-8 text to code page 932 by way of UTF-16, asking for the needed size before each
 * conversion.
 */
#include "BuiltInText.h"

#include <windows.h>

namespace zvtest {

std::string ExpectedBuiltInText(const char* utf8)
{
    int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], wideLength);
    int length = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), -1, &text[0], length, nullptr, nullptr);
    // A source length of -1 makes the counts include the terminator, so "abc" gives 4 and is cut
    // to 3.
    text.resize(text.size() > 0 ? text.size() - 1 : 0);
    return text;
}

}  // namespace zvtest
