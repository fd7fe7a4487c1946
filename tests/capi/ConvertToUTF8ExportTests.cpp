/*
 * Exercises the exported conversion of code-page text to UTF-8: how the length argument limits the
 * input, whether a returned pointer can serve as the next input, and how an oversized length is
 * reported. The tests on ASCII text hold on any machine the tests expect, while the last one picks
 * its bytes by the system code page and is skipped when no case fits.
 */
#include "ZarvecC.h"

#include "Text/Win32CodePageEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ConvertToUTF8Export, AsciiLengthsAndTermination)
{
    const char* whole = ZVInternal_ConvertToUTF8String("abc", -1);
    ASSERT_NE(nullptr, whole);
    EXPECT_STREQ("abc", whole);

    const char* part = ZVInternal_ConvertToUTF8String("abcdef", 2);
    ASSERT_NE(nullptr, part);
    EXPECT_STREQ("ab", part);

    const char* empty = ZVInternal_ConvertToUTF8String("abc", 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("", empty);
}

TEST(ConvertToUTF8Export, ItsOwnResultCanBeConvertedAgain)
{
    const std::string longText(300, 'x');
    const struct
    {
        const char* text;
        int offset;
        int length;
        const char* expected;
    } cases[] = {
        {"abc", 0, -1, "abc"},
        {"abcdef", 2, -1, "cdef"},
        {"abcdef", 1, 2, "bc"},
        {longText.c_str(), 0, -1, longText.c_str()},
        {"abc", 3, -1, ""},
    };
    for (const auto& c : cases) {
        const char* first = ZVInternal_ConvertToUTF8String(c.text, -1);
        ASSERT_NE(nullptr, first);
        // The input now points into the first call's result, so the conversion must read its
        // source before overwriting or releasing it. With "abcdef", offset 1 and length 2 give
        // "bc"; offset 3 in "abc" lands on the terminator and gives an empty string.
        const char* again = ZVInternal_ConvertToUTF8String(first + c.offset, c.length);
        ASSERT_NE(nullptr, again) << c.text;
        EXPECT_STREQ(c.expected, again) << c.text;
    }
}

TEST(ConvertToUTF8Export, ALengthTooLargeToConvertIsAnOverflow)
{
    // The size is refused before a byte of the text is read.
    EXPECT_EQ(nullptr, ZVInternal_ConvertToUTF8String("abc", 400000000));
    EXPECT_EQ(ZV_ERR_OVERFLOW, ZVError_GetLastErrorCode());
    // A refused call must not spoil later ones.
    EXPECT_STREQ("abc", ZVInternal_ConvertToUTF8String("abc", -1));
}

TEST(ConvertToUTF8Export, ReadsTheSystemCodePage)
{
    struct Case
    {
        uint32_t codePage;
        const char* text;
        const char* utf8;
    };
    // Byte counts may grow: in the 1252 case e acute goes from one byte to two and the euro sign
    // from one to three.
    const Case cases[] = {
        {932, "\x82\xa0\x83\x41", "\xe3\x81\x82\xe3\x82\xa2"},  // hiragana a, katakana a
        {1252, "caf\xe9 \x80", "caf\xc3\xa9 \xe2\x82\xac"},       // e acute, euro sign
        {65001, "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    const auto* system = dynamic_cast<const zv::Win32CodePageEncoding*>(zv::Encoding::GetSystemMultiByteEncoding());
    ASSERT_NE(nullptr, system);
    for (const Case& c : cases) {
        if (system->GetCodePage() == c.codePage) {
            const char* converted = ZVInternal_ConvertToUTF8String(c.text, -1);
            ASSERT_NE(nullptr, converted);
            EXPECT_EQ(std::string(c.utf8), converted);
            return;
        }
    }
    GTEST_SKIP() << "no case for the system code page " << system->GetCodePage();
}

}  // namespace
