#include "../../fuzz/FuzzCorpus.h"
#include "../../fuzz/LocaleFuzzEntryPoints.h"

#include "Text/Locale.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Bounded fixed-seed passes of the locale entry point: the committed seeds
// and mutations of them as environment values and names.
TEST(LocaleFuzzReplay, EnvironmentValuesAndNamesKeepACodePage)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("LocaleCodePageFuzzer", 20261230, 30, zv::fuzz::FuzzLocaleEnvironment), 0u);
}

// A locale name is ASCII; bytes beyond it, whole characters of no code page
// or cut ones, make a locale all the same (the libraries find what they
// know of the name, else "C"), from a caller and from the environment.
TEST(LocaleTest, NamesThatAreNoTextFallBackToC)
{
    const char* const names[] = {"\xFF\xFE", "ja_JP.\x81", "\xE3\x81", "de_DE.UTF-8\xC3"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        zv::Locale* made = nullptr;
        EXPECT_NO_THROW(made = new zv::Locale(name));
        if (made != nullptr) {
            // Carried over byte by byte.
            EXPECT_EQ(static_cast<int>(std::strlen(name)), made->GetName().GetLength());
            EXPECT_EQ(zv::WChar(static_cast<unsigned char>(name[0])), made->GetName()[0]);
            delete made;
        }
        // LC_ALL, LC_CTYPE and LANG all hold the name.
        const std::string bytes(name);
        const std::string input = bytes + '\0' + bytes + '\0' + bytes;
        EXPECT_NO_THROW(zv::fuzz::FuzzLocaleEnvironment(reinterpret_cast<const uint8_t*>(input.data()), input.size()));
    }
}

}  // namespace
