#include "FontFixture.h"
#include "FreeTypeOracle.h"
#include "SystemFont.h"
#include "SystemFontSource.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using zvtest::Bytes;
using zvtest::FontTest;

// Serves fixed bytes as an installed font.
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

// Installed fonts by family, counting what the font manager asks for.
class FixedSystemFontSource : public zv::detail::SystemFontSource
{
public:
    FixedSystemFontSource(std::map<std::string, Bytes> fonts, int* opens) : mFonts(std::move(fonts)), mOpens(opens)
    {
    }
    std::unique_ptr<zv::detail::SystemFont> Open(const char* family) override
    {
        ++*mOpens;
        const auto found = mFonts.find(family);
        return found == mFonts.end() ? nullptr : std::make_unique<FixedSystemFont>(found->second);
    }

private:
    std::map<std::string, Bytes> mFonts;
    int* mOpens;
};

TEST(SystemFont, TheBytesAreFetchedOnce)
{
    auto font = std::make_unique<FixedSystemFont>(Bytes{1, 2, 3, 4, 5, 6});
    size_t size = 0;
    int index = -1;
    const uint8_t* data = font->GetData(nullptr, &size, &index);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(6u, size);
    EXPECT_EQ(0, index);
    EXPECT_EQ(Bytes(data, data + size), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(data, font->GetData(nullptr, &size, &index));
    EXPECT_EQ(nullptr, font->GetData(nullptr, nullptr, &index));
}

// Every size and style of a family is a face of its own. Once each system
// font was read, and once each description's face was opened, switching
// between descriptions opens and reads nothing more; two families that
// resolve to one file keep its bytes once.
TEST_F(FontTest, SwitchingDescriptionsOfASystemFontOpensEachFaceOnce)
{
    const Bytes serif = zvtest::DejaVuSerif();
    int opens = 0;
    mManager->SetSystemFontSource(std::make_unique<FixedSystemFontSource>(
        std::map<std::string, Bytes>{{"Installed Serif", serif}, {"Serif Alias", serif}}, &opens));
    struct Description
    {
        const char* family;
        int size;
        bool bold, italic;
    };
    const Description descriptions[] = {
        {"Installed Serif", 12, false, false}, {"Installed Serif", 14, false, false},
        {"Installed Serif", 12, true, false},  {"Installed Serif", 12, false, true},
        {"Installed Serif", 20, false, false}, {"Serif Alias", 12, false, false},
    };
    std::vector<zv::RefPtr<zv::FreeTypeFont>> fonts;
    for (const Description& d : descriptions) {
        fonts.push_back(MakeFont(d.family, d.size, d.bold, d.italic));
    }
    zvtest::FreeTypeOracle oracle(serif, 0, 14);
    int openedInTwoRounds = 0;
    for (int round = 0; round < 5; ++round) {
        for (auto& font : fonts) {
            ASSERT_NE(nullptr, font->LookupGlyphBitmap('k', 0)->CoverageBitmap);
        }
        EXPECT_EQ(oracle.LineHeight(), fonts[1]->GetLineHeight());
        if (round == 1) {
            // The fifth description grew the cache, which dropped the four
            // faces it held; they open again in the next round.
            openedInTwoRounds = mManager->GetOpenedFaceCount();
            EXPECT_EQ(6 + 4, openedInTwoRounds);
        }
    }
    EXPECT_EQ(openedInTwoRounds, mManager->GetOpenedFaceCount()) << "later rounds open nothing";
    EXPECT_EQ(2, opens) << "one request per family";
    EXPECT_EQ(2, mManager->GetSystemFontReadCount());
    EXPECT_GE(mManager->GetFaceCacheCapacity(), 6);

    // A family the platform has no font for is asked for once.
    auto missing = MakeFont("Not Installed", 12);
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(missing->GetLineHeight(), zv::InvalidOperationException);
    }
    EXPECT_EQ(3, opens);
}

}  // namespace
