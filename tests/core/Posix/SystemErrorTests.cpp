#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Win32Exception holds a Windows code on Linux too, and its text is the one
// Windows gives for that code, not the C library's text for the errno of
// the same number (87 would be "Too many users").
TEST(Win32ExceptionText, IsTheWindowsTextOfTheCode)
{
    struct Case
    {
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {2, "The system cannot find the file specified.\r\n"},
        {3, "The system cannot find the path specified.\r\n"},
        {5, "Access is denied.\r\n"},
        {87, "The parameter is incorrect.\r\n"},
        {145, "The directory is not empty.\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.text, zv::Win32Exception(c.code).GetSystemText()) << c.code;
    }
    // A code no system layer raises has no text, as FormatMessage has none.
    EXPECT_STREQ("", zv::Win32Exception(0xDEADu).GetSystemText());
}

}  // namespace
