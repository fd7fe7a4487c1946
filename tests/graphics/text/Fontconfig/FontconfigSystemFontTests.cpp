/*
 * Points fontconfig at a configuration written into the test's own folder and checks which face a
 * family name leads to, first through the system font source and then through fonts that draw with
 * it. SetUp records FONTCONFIG_FILE and TearDown puts it back, so a test may replace it through
 * UseConfiguration in between. Order matters: the configuration in force at a source's first Open
 * is the one that source keeps.
 */
#include "FontFixture.h"
#include "FreeTypeOracle.h"
#include "SystemFont.h"
#include "SystemFontSource.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using zvtest::Bytes;
using zvtest::FontTest;

// fontconfig over a configuration of the test's own: one folder with a
// collection of DejaVu Sans and Serif.
class FontconfigTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        const char* previous = std::getenv("FONTCONFIG_FILE");
        mHadPrevious = previous != nullptr;
        // The text is copied because the pointer from getenv may not survive a later setenv.
        mPrevious = previous != nullptr ? previous : "";
    }
    void TearDown() override
    {
        // A variable that was unset and one that held empty text are different states, so the flag
        // decides and not the text.
        if (mHadPrevious) {
            setenv("FONTCONFIG_FILE", mPrevious.c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
        FontTest::TearDown();
    }
    void UseConfiguration(bool withFonts)
    {
        std::string text = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
        if (withFonts) {
            std::filesystem::create_directories(mFolder.Path("fonts"));
            mFolder.Write("fonts/pair.ttc", zvtest::BuildCollection({zvtest::DejaVuSans(), zvtest::DejaVuSerif()}));
            text += "<dir>" + mFolder.Path("fonts") + "</dir>\n";
        }
        // The cache folder belongs to the test too, so font caches of the user's account stay out
        // of it.
        text += "<cachedir>" + mFolder.Path("cache") + "</cachedir>\n</fontconfig>\n";
        const std::string path = mFolder.Write("fonts.conf", Bytes(text.begin(), text.end()));
        setenv("FONTCONFIG_FILE", path.c_str(), 1);
    }

    bool mHadPrevious = false;
    std::string mPrevious;
};

TEST_F(FontconfigTest, FamiliesResolveToTheirFaceOfTheCollection)
{
    UseConfiguration(true);
    struct Case
    {
        const char* family;
        int index;
    };
    // The indices follow the order given to BuildCollection: Sans is 0, Serif is 1. The -1 marks a
    // family that no face has, where either face will do.
    const Case cases[] = {{"DejaVu Sans", 0}, {"DejaVu Serif", 1}, {"No Such Family Anywhere", -1}};
    const Bytes collection = zvtest::ReadBytes(mFolder.Path("fonts/pair.ttc"));
    const auto source = zv::detail::SystemFontSource::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        std::unique_ptr<zv::detail::SystemFont> font = source->Open(c.family);
        ASSERT_NE(nullptr, font);
        size_t size = 0;
        // Starting at -1 makes a GetData that never sets the index fail in both branches below.
        int index = -1;
        const uint8_t* data = font->GetData(mManager->GetLibraryHandle(), &size, &index);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(collection, Bytes(data, data + size));
        if (c.index >= 0) {
            EXPECT_EQ(c.index, index);
        } else {
            EXPECT_TRUE(index == 0 || index == 1) << index;
        }
    }
}

TEST_F(FontconfigTest, AnUnregisteredFamilyOpensFromTheInstalledFont)
{
    UseConfiguration(true);
    // The oracle opens the plain Serif file as face 0, while the font under test has to reach the
    // same face as number 1 of the collection.
    zvtest::FreeTypeOracle oracle(zvtest::DejaVuSerif(), 0, 18);
    auto font = MakeFont("DejaVu Serif", 18);
    EXPECT_EQ(oracle.LineHeight(), font->GetLineHeight());
    EXPECT_EQ(oracle.Load('k').advance, font->LookupGlyphData('k', 0, nullptr)->PenX);
    // fontconfig's pick for a family it does not know still draws.
    auto unknown = MakeFont("No Such Family Anywhere", 18);
    EXPECT_GT(unknown->LookupGlyphBitmap('k', 0)->CoverageBitmap->GetSize().width, 0);
}

// Loading a configuration reads every configuration file and font cache:
// a source loads it at its first request and keeps it.
TEST_F(FontconfigTest, ASourceLoadsItsConfigurationOnceAtItsFirstRequest)
{
    const auto source = zv::detail::SystemFontSource::Create();
    UseConfiguration(true);
    EXPECT_NE(nullptr, source->Open("DejaVu Serif"));
    UseConfiguration(false);
    EXPECT_NE(nullptr, source->Open("DejaVu Serif")) << "the first configuration holds";
    // A new source reads the configuration now in place, which names no font folder, although
    // pair.ttc is still on disk.
    EXPECT_EQ(nullptr, zv::detail::SystemFontSource::Create()->Open("DejaVu Serif"));
}

TEST_F(FontconfigTest, NoInstalledFontIsTheFaceLookupsMessage)
{
    UseConfiguration(false);
    EXPECT_EQ(nullptr, zv::detail::SystemFontSource::Create()->Open("DejaVu Sans"));
    // MakeFont succeeds without a font behind it; the failure shows at the first metric request.
    auto font = MakeFont("DejaVu Sans", 12);
    const std::string message = zvtest::MessageOf<zv::InvalidOperationException>([&] { font->GetLineHeight(); });
    EXPECT_NE(std::string::npos, message.find("failed FTC_Manager_LookupFace : ")) << message;
}

}  // namespace
