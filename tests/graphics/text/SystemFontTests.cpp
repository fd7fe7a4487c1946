#include "FontFixture.h"
#include "FreeTypeOracle.h"
#include "SystemFont.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using zvtest::Bytes;
using zvtest::FontTest;

// Serves fixed bytes through the system-font stream reader.
class FixedSystemFont : public zv::detail::SystemFont
{
public:
    explicit FixedSystemFont(Bytes bytes) : mBytes(std::move(bytes)) {}

protected:
    bool Fetch(FT_Library) override
    {
        mData = mBytes;
        return true;
    }

private:
    Bytes mBytes;
};

TEST(SystemFontStream, ReadsServeTheBytesUpToTheEnd)
{
    auto font = std::make_unique<FixedSystemFont>(Bytes{1, 2, 3, 4, 5, 6});
    size_t size = 0;
    int index = -1;
    ASSERT_NE(nullptr, font->GetData(nullptr, &size, &index));
    EXPECT_EQ(6u, size);
    EXPECT_EQ(0, index);
    EXPECT_EQ(nullptr, font->GetData(nullptr, nullptr, &index));

    FT_StreamRec stream = {};
    stream.descriptor.pointer = font.get();
    struct Case
    {
        unsigned long offset, count, served;
    };
    const Case cases[] = {{0, 6, 6}, {2, 3, 3}, {6, 4, 0}, {4, 10, 2}, {9, 1, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        unsigned char buffer[16] = {};
        EXPECT_EQ(c.served, zv::detail::ReadSystemFontStream(&stream, c.offset, buffer, c.count)) << c.offset;
        for (unsigned long i = 0; i < c.served; ++i) {
            EXPECT_EQ(c.offset + i + 1, buffer[i]);
        }
    }
    EXPECT_EQ(3u, zv::detail::ReadSystemFontStream(&stream, 3, nullptr, 5));
    stream.descriptor.pointer = nullptr;
    EXPECT_EQ(0u, zv::detail::ReadSystemFontStream(&stream, 0, nullptr, 5));
}

TEST(SystemFontStream, TheCloserDeletesTheFontAndTheRecord)
{
    auto* stream = static_cast<FT_StreamRec*>(std::calloc(1, sizeof(FT_StreamRec)));
    stream->descriptor.pointer = new FixedSystemFont(Bytes{1});
    zv::detail::CloseSystemFontStream(stream);
}

#ifndef _WIN32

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
        mPrevious = previous != nullptr ? previous : "";
    }
    void TearDown() override
    {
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
    const Case cases[] = {{"DejaVu Sans", 0}, {"DejaVu Serif", 1}, {"No Such Family Anywhere", -1}};
    const Bytes collection = zvtest::ReadBytes(mFolder.Path("fonts/pair.ttc"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        std::unique_ptr<zv::detail::SystemFont> font = zv::detail::SystemFont::Open(c.family);
        ASSERT_NE(nullptr, font);
        size_t size = 0;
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

TEST_F(FontconfigTest, AnUnregisteredFamilyOpensThroughTheStream)
{
    UseConfiguration(true);
    zvtest::FreeTypeOracle oracle(zvtest::DejaVuSerif(), 0, 18);
    auto font = MakeFont("DejaVu Serif", 18);
    EXPECT_EQ(oracle.LineHeight(), font->GetLineHeight());
    EXPECT_EQ(oracle.Load('k').advance, font->LookupGlyphData('k', 0, nullptr)->PenX);
    // fontconfig's pick for a family it does not know still draws.
    auto unknown = MakeFont("No Such Family Anywhere", 18);
    EXPECT_GT(unknown->LookupGlyphBitmap('k', 0)->CoverageBitmap->GetSize().width, 0);
}

TEST_F(FontconfigTest, NoInstalledFontIsTheFaceLookupsMessage)
{
    UseConfiguration(false);
    EXPECT_EQ(nullptr, zv::detail::SystemFont::Open("DejaVu Sans"));
    auto font = MakeFont("DejaVu Sans", 12);
    const std::string message = zvtest::MessageOf<zv::InvalidOperationException>([&] { font->GetLineHeight(); });
    EXPECT_NE(std::string::npos, message.find("failed FTC_Manager_LookupFace : ")) << message;
}

#else

// GDI: a collection added for this process, its families renamed so that
// no installed font answers for them.
TEST_F(FontTest, GdiFindsTheFaceOfAnAddedCollectionByItsNamingTable)
{
    const Bytes sans = zvtest::RenameFamily(zvtest::DejaVuSans(), "DejaVu Sans", "ZvGdiSansQ1");
    const Bytes serif = zvtest::RenameFamily(zvtest::DejaVuSerif(), "DejaVu Serif", "ZvGdiSerifQ2");
    const Bytes collection = zvtest::BuildCollection({sans, serif});
    const std::string path = mFolder.Write("pair.ttc", collection);
    ASSERT_GT(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 0);

    struct Case
    {
        const char* family;
        int index;
    };
    for (const Case& c : {Case{"ZvGdiSansQ1", 0}, Case{"ZvGdiSerifQ2", 1}}) {
        SCOPED_TRACE(c.family);
        std::unique_ptr<zv::detail::SystemFont> font = zv::detail::SystemFont::Open(c.family);
        ASSERT_NE(nullptr, font);
        size_t size = 0;
        int index = -1;
        const uint8_t* data = font->GetData(mManager->GetLibraryHandle(), &size, &index);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(collection.size(), size);
        EXPECT_EQ(c.index, index);
    }
    // Through the font manager: the Serif face's metrics.
    zvtest::FreeTypeOracle oracle(zvtest::DejaVuSerif(), 0, 18);
    auto font = MakeFont("ZvGdiSerifQ2", 18);
    EXPECT_EQ(oracle.LineHeight(), font->GetLineHeight());
    EXPECT_EQ(oracle.Load('k').advance, font->LookupGlyphData('k', 0, nullptr)->PenX);
    RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr);
}

#endif

}  // namespace
