#include "Base/Exception.h"
#include "Text/GenericString.h"
#include "Text/StringTraits.h"
#include "Text/Win32CodePageEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zv::StringTraits;

// Here the engine formats wide text itself, so narrow arguments are read in
// the system code page whatever locale the numbers are formatted in.
TEST(StringTraitsWideFormat, NarrowArgumentsAreReadInTheSystemCodePage)
{
    const auto* system = dynamic_cast<const zv::Win32CodePageEncoding*>(zv::String::GetThisTypeEncoding());
    ASSERT_NE(nullptr, system);
    if (system->GetCodePage() != 65001) {
        GTEST_SKIP() << "the samples are UTF-8 text, the system code page is " << system->GetCodePage();
    }
    const zv::WChar sample[] = {0xE9, 0x3042, 0};
    const zv::String narrow = zv::StringW(sample).ToStringA();
    const zv::NativeLocaleHandle c = StringTraits::GetCLocale();
    zv::WChar buffer[32];
    EXPECT_EQ(11, StringTraits::SPrintf(buffer, 32, ZV_W("[%hs|%S|%.1f]"), c, narrow.c_str(), narrow.c_str(), 0.5));
    const zv::WChar expected[] = {'[', 0xE9, 0x3042, '|', 0xE9, 0x3042, '|', '0', '.', '5', ']', 0};
    EXPECT_EQ(std::basic_string<zv::WChar>(expected), buffer);

    // A lead byte without its trail cannot be shown: the runtime's answer
    // is a failure, the exception's is the conversion as written.
    EXPECT_EQ(-1, StringTraits::SPrintf(buffer, 32, ZV_W("[%hs]"), c, "a\xC3"));
    zv::Exception e;
    e.SetMessage("c", ZV_W("[%hs] %d"), "a\xC3", 4);
    EXPECT_STREQ("c\n[%hs] 4\n", e.GetMessage());
}

}  // namespace
