/*
 * Checks that a locale formats numbers through both its standard stream locale and its native
 * runtime handle, and that a name unknown to the libraries still gives a working locale. The
 * shared instances are compared by address, and locally built ones are also copied, reassigned and
 * outlived.
 */
#include "Text/GenericString.h"
#include "Text/Locale.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string Written(const zv::Locale& locale, double value)
{
    std::ostringstream stream;
    stream.imbue(locale.GetStdLocale());
    stream << value;
    return stream.str();
}

TEST(LocaleTest, CLocaleWritesAPoint)
{
    const zv::Locale& c = zv::Locale::GetC();
    EXPECT_EQ(&c, &zv::Locale::GetC());
    EXPECT_EQ(c.GetName(), ZV_W("C"));
    EXPECT_NE(c.GetNativeLocale().Value, nullptr);
    EXPECT_EQ(Written(c, 1.5), "1.5");
    char buffer[16];
    // The count leaves out the terminator: "1.5" gives 3.
    EXPECT_EQ(zv::StringTraits::SPrintf(buffer, 16, "%.1f", c.GetNativeLocale(), 1.5), 3);
    EXPECT_STREQ(buffer, "1.5");
}

TEST(LocaleTest, DefaultLocaleIsBuiltOnce)
{
    EXPECT_EQ(&zv::Locale::GetDefault(), &zv::Locale::GetDefault());
    EXPECT_FALSE(zv::Locale::GetDefault().GetName().IsEmpty());
}

// Windows names are no standard-library names everywhere: the locale falls
// back to "C" rather than failing.
TEST(LocaleTest, UnknownNamesFallBackToC)
{
    for (const char* name : {"ja-JP", "no-such-locale"}) {
        zv::Locale locale(name);
        EXPECT_EQ(Written(locale, 2.25), "2.25") << name;
    }
    zv::Locale unknown("no-such-locale");
    EXPECT_EQ(unknown.GetName(), ZV_W("no-such-locale"));
}

TEST(LocaleTest, CopiesOwnTheirRuntimeLocale)
{
    zv::Locale copy("C");
    {
        // Both sources die at the end of this block, so the formatting below works only if the
        // copy holds a native locale of its own. The repeated assignment replaces one already
        // held.
        zv::Locale source("C");
        zv::Locale second(source);
        copy = second;
        for (int i = 0; i < 100; ++i) {
            copy = source;
        }
    }
    char buffer[16];
    EXPECT_EQ(zv::StringTraits::SPrintf(buffer, 16, "%g", copy.GetNativeLocale(), 0.5), 3);
    EXPECT_STREQ(buffer, "0.5");
    EXPECT_EQ(copy.GetName(), ZV_W("C"));
}

}  // namespace
