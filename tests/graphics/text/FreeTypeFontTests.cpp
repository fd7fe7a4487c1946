/*
 * Checks line metrics, glyph placements, rendered bitmaps and face ids of fonts that MakeFont
 * creates from registered font bytes. Expected values come from FreeTypeOracle, from a second font
 * of the same description, or from the bitmap that belongs to a placement. LookupGlyphData lays
 * out a character after the placement passed in, or at the start of a line for null, and
 * LookupGlyphBitmap renders it. A placement passed back in is updated in place, so tests that need
 * earlier values copy them before the next lookup.
 */
#include "../../fuzz/TinyTrueType.h"
#include "FontFixture.h"
#include "FreeTypeOracle.h"

#include "Base/Exception.h"
#include "Base/Hash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zvtest::Bytes;
using zvtest::FontTest;

// Registers DejaVu Sans for each test and keeps the same bytes, so that an oracle can be built
// from exactly what the font under test reads.
class FreeTypeFontTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        mSans = zvtest::DejaVuSans();
        Register(mSans);
    }
    Bytes mSans;
};

TEST_F(FreeTypeFontTest, LineMetricsAndAKernedChainFollowFreeType)
{
    for (int size : {9, 12, 16, 33}) {
        SCOPED_TRACE(size);
        zvtest::FreeTypeOracle oracle(mSans, 0, size);
        auto font = MakeFont("DejaVu Sans", size);
        EXPECT_EQ(oracle.LineHeight(), font->GetLineHeight());
        EXPECT_EQ(zv::Size(oracle.LineHeight(), oracle.LineHeight()), font->GetGlyphMaxSize());

        const auto a = oracle.Load('A');
        const auto v = oracle.Load('V');
        zv::GlyphPlacement* first = font->LookupGlyphData('A', 0, nullptr);
        EXPECT_EQ(oracle.Baseline(), first->Baseline);
        // The bearing counts upwards from the baseline while placements count downwards from the
        // top of the line. With a baseline of 15 and a bearing of 12, the glyph's top row is at y
        // = 3.
        EXPECT_EQ(zv::Point(a.left, oracle.Baseline() - a.bearingY), first->GlyphOrigin);
        EXPECT_EQ(zv::Size(a.width, a.rows), first->GlyphSize);
        // Without a stroke the anchor is the glyph's own corner; the stroked case is in
        // StyledPlacementsMatchTheirBitmaps.
        EXPECT_EQ(first->GlyphOrigin, first->AnchorOrigin);
        EXPECT_EQ(a.advance, first->PenX);

        zv::GlyphPlacement* second = font->LookupGlyphData('V', 0, first);
        // The lookup continues the chain in the object it was given, so the values for 'A' had to
        // be checked before this call.
        EXPECT_EQ(first, second);
        // Kerning shifts the second glyph and its pen alike: an advance of 11 and a kerning of -1
        // put the origin of 'V' at 10, before its left bearing.
        const int kerned = a.advance + oracle.Kerning('A', 'V');
        // From 16 pixels on the pair must really have kerning, otherwise a font that ignores it
        // would pass too. At the smaller sizes it may round to zero.
        if (size >= 16) {
            EXPECT_LT(oracle.Kerning('A', 'V'), 0);
        }
        EXPECT_EQ(zv::Point(kerned + v.left, oracle.Baseline() - v.bearingY), second->GlyphOrigin);
        EXPECT_EQ(kerned + v.advance, second->PenX);
        EXPECT_EQ(int(v.index), second->GlyphIndex);
    }
}

// A font that is used again after its description or the stroke size
// changed places glyphs as a font made for the new description does.
TEST_F(FreeTypeFontTest, LookupsAfterAChangeFollowTheNewDescription)
{
    struct Step
    {
        const char* name;
        int size;
        bool bold, italic;
        int stroke;
    };
    // The order covers a repeat without change, a change of size, a stroke that comes and goes
    // under one description, each style alone, and a return to the first description. State left
    // over from any earlier step would show as a difference from the fresh font.
    const Step steps[] = {
        {"16", 16, false, false, 0},       {"16 again", 16, false, false, 0}, {"33", 33, false, false, 0},
        {"33 stroke 2", 33, false, false, 2}, {"33 plain again", 33, false, false, 0},
        {"33 bold", 33, true, false, 0},   {"33 italic", 33, false, true, 0},  {"back to 16", 16, false, false, 0},
    };
    // 'A' alone, then the kerned chain 'A', 'V'.
    const auto place = [](zv::Font* font, int stroke) {
        // Dereferencing copies the placement, so the lookups that follow can't change the result
        // kept here.
        const zv::GlyphPlacement first = *font->LookupGlyphData('A', stroke, nullptr);
        // The chain starts again from null, which keeps 'V' independent of the copy above.
        zv::GlyphPlacement* chain = font->LookupGlyphData('A', stroke, nullptr);
        const zv::GlyphPlacement second = *font->LookupGlyphData('V', stroke, chain);
        return std::vector<zv::GlyphPlacement>{first, second};
    };
    auto reused = MakeFont("DejaVu Sans", 16);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // All three setters run in each step, so setting a value the font already has is covered
        // as well.
        reused->SetSize(step.size);
        reused->SetBold(step.bold);
        reused->SetItalic(step.italic);
        // The temporary font lives until the end of this statement, long enough for place to use
        // the raw pointer; the vector holds copies and doesn't depend on the font.
        const std::vector<zv::GlyphPlacement> expected =
            place(MakeFont("DejaVu Sans", step.size, step.bold, step.italic).Get(), step.stroke);
        const std::vector<zv::GlyphPlacement> actual = place(reused.Get(), step.stroke);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].GlyphOrigin, actual[i].GlyphOrigin);
            EXPECT_EQ(expected[i].StrokeOrigin, actual[i].StrokeOrigin);
            EXPECT_EQ(expected[i].AnchorOrigin, actual[i].AnchorOrigin);
            EXPECT_EQ(expected[i].GlyphSize, actual[i].GlyphSize);
            EXPECT_EQ(expected[i].PenX, actual[i].PenX);
            EXPECT_EQ(expected[i].Baseline, actual[i].Baseline);
            EXPECT_EQ(expected[i].GlyphIndex, actual[i].GlyphIndex);
        }
    }
}

// The id is a plain sum: name hash, size, 100 for bold, 1000 for italic and 10000 for
// anti-aliasing. Bold italic at size 12 without anti-aliasing therefore adds 1112 to the hash. The
// sum is computed in uint32_t, so a large hash wraps around instead of failing.
TEST_F(FreeTypeFontTest, FaceIdsAddTheDescription)
{
    const uint32_t hash = zv::Hash::CalcHash("DejaVu Sans");
    struct Case
    {
        bool bold, italic, antiAlias;
        uint32_t expected;
    };
    const Case cases[] = {
        {false, false, true, hash + 12 + 10000},
        {true, false, true, hash + 12 + 10000 + 100},
        {false, true, true, hash + 12 + 10000 + 1000},
        {true, true, false, hash + 12 + 100 + 1000},
    };
    for (const Case& c : cases) {
        auto font = MakeFont("DejaVu Sans", 12, c.bold, c.italic, c.antiAlias);
        // Asking for a metric makes the font look up its face, so the id is read from a font
        // already in use.
        font->GetLineHeight();
        EXPECT_EQ(c.expected, font->GetFaceId());
    }
}

TEST_F(FreeTypeFontTest, StyledPlacementsMatchTheirBitmaps)
{
    struct Case
    {
        const char* name;
        bool bold, italic;
        int stroke;
    };
    const Case cases[] = {
        {"plain", false, false, 0}, {"bold", true, false, 0}, {"italic", false, true, 0},
        {"stroke 2", false, false, 2}, {"bold italic stroke 1", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = MakeFont("DejaVu Sans", 24, c.bold, c.italic);
        // Copied, so that the bitmap lookup that follows can't alter the placement it is compared
        // with.
        const zv::GlyphPlacement placement = *font->LookupGlyphData('R', c.stroke, nullptr);
        zv::GlyphBitmapSet* set = font->LookupGlyphBitmap('R', c.stroke);
        ASSERT_NE(nullptr, set->CoverageBitmap);
        EXPECT_EQ(zv::PixelFormat(zv::PixelFormat::A8), set->CoverageBitmap->GetPixelFormat());
        EXPECT_EQ(set->CoverageBitmap->GetSize(), placement.GlyphSize);
        // Two empty results would also agree on their size; these bounds make sure that there is a
        // real glyph.
        EXPECT_GT(placement.GlyphSize.width, 10);
        EXPECT_GT(placement.GlyphOrigin.y, 0);
        // Without a stroke the stroke fields must read as null and zero, not as values left from
        // another glyph.
        if (c.stroke == 0) {
            EXPECT_EQ(nullptr, set->StrokeBitmap);
            EXPECT_EQ(0, set->StrokeOffset);
            EXPECT_EQ(zv::Point(0, 0), placement.StrokeOrigin);
            continue;
        }
        ASSERT_NE(nullptr, set->StrokeBitmap);
        EXPECT_EQ(c.stroke, set->StrokeOffset);
        // The border reaches outwards by the stroke, so its corner lies up and to the left: a
        // glyph at (3, 6) with stroke 2 has its border at (1, 4). The anchor moves along with it.
        const zv::Point expected(placement.GlyphOrigin.x - c.stroke, placement.GlyphOrigin.y - c.stroke);
        EXPECT_EQ(expected, placement.StrokeOrigin);
        EXPECT_EQ(expected, placement.AnchorOrigin);
        // The border grows the glyph by the stroke on each side.
        const zv::Size stroked = set->StrokeBitmap->GetSize();
        // The outline's edges fall between pixels, so rounding may cost or add one. A glyph 15
        // wide with stroke 2 should give 19, and 18 to 20 pass.
        EXPECT_NEAR(placement.GlyphSize.width + 2 * c.stroke, stroked.width, 1);
        EXPECT_NEAR(placement.GlyphSize.height + 2 * c.stroke, stroked.height, 1);
    }
    // Bold widens the same glyph.
    EXPECT_GT(MakeFont("DejaVu Sans", 24, true)->LookupGlyphData('R', 0, nullptr)->GlyphSize.width,
              MakeFont("DejaVu Sans", 24)->LookupGlyphData('R', 0, nullptr)->GlyphSize.width);
}

TEST_F(FreeTypeFontTest, WithoutAntiAliasCoverageIsA1ReadAtItsPitch)
{
    zvtest::FreeTypeOracle oracle(mSans, 0, 19);
    // Both flags are needed: the first renders, the second makes the result one bit per pixel.
    const auto expected = oracle.Load('g', FT_LOAD_RENDER | FT_LOAD_MONOCHROME);
    auto font = MakeFont("DejaVu Sans", 19, false, false, false);
    zv::GlyphBitmapSet* set = font->LookupGlyphBitmap('g', 0);
    const zv::Bitmap& bitmap = *set->CoverageBitmap;
    ASSERT_EQ(zv::PixelFormat(zv::PixelFormat::A1), bitmap.GetPixelFormat());
    ASSERT_EQ(zv::Size(expected.width, expected.rows), bitmap.GetSize());
    EXPECT_EQ(expected.pitch, bitmap.GetPitch());
    // Rows must run from the top down, because the loop below reads row y at the same distance
    // from the start in both buffers.
    EXPECT_FALSE(bitmap.IsUpFlow());
    const uint8_t* bytes = bitmap.GetBitmapBuffer().GetConstData();
    for (int y = 0; y < expected.rows; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            // Eight pixels share a byte, the leftmost in the highest bit: x = 10 is bit 5 of byte
            // 1 in its row. Each buffer steps by its own row length, and padding bits beyond the
            // width are not compared.
            const int at = y * expected.pitch + x / 8;
            ASSERT_EQ((expected.pixels[at] >> (7 - x % 8)) & 1, (bytes[y * bitmap.GetRowByteCount() + x / 8] >> (7 - x % 8)) & 1)
                << x << "," << y;
        }
    }
}

// A rendered glyph is handed out as the glyph cache keeps it: looked up
// again after every other printable glyph of the face (laid out and
// rendered), it is the same pixels at the same place, neither copied per
// lookup nor dropped and rendered again by a cache that believes itself
// full.
TEST_F(FreeTypeFontTest, ARenderedGlyphComesFromTheCacheWithoutACopy)
{
    struct Case
    {
        bool antiAlias;
        int size;
    };
    for (const Case c : {Case{true, 16}, Case{false, 16}, Case{true, 48}}) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.antiAlias);
        auto font = MakeFont("DejaVu Sans", c.size, false, false, c.antiAlias);
        const zv::Bitmap* first = font->LookupGlyphBitmap('A', 0)->CoverageBitmap;
        ASSERT_NE(nullptr, first);
        // The address and a copy of the bytes are both kept. Equal bytes alone would allow a copy
        // per lookup, and an equal address alone would allow storage that was filled with another
        // glyph.
        const uint8_t* pixels = first->GetBitmapBuffer().GetConstData();
        const Bytes bytes(pixels, pixels + first->GetByteCount());
        // The second pass repeats the lookups when the first has already asked for each of these
        // glyphs.
        for (int pass = 0; pass < 2; ++pass) {
            zv::GlyphPlacement* placement = nullptr;
            // 0x21 to 0x7E are the 94 printable ASCII characters after the space. Passing the
            // placement on lays them out as one long kerned line.
            for (zv::UTF32 ch = 0x21; ch < 0x7F; ++ch) {
                placement = font->LookupGlyphData(ch, 0, placement);
                ASSERT_NE(nullptr, font->LookupGlyphBitmap(ch, 0)->CoverageBitmap);
            }
            const zv::Bitmap* again = font->LookupGlyphBitmap('A', 0)->CoverageBitmap;
            EXPECT_EQ(pixels, again->GetBitmapBuffer().GetConstData()) << pass;
            EXPECT_EQ(bytes, Bytes(again->GetBitmapBuffer().GetConstData(),
                                   again->GetBitmapBuffer().GetConstData() + again->GetByteCount()));
        }
    }
}

TEST_F(FreeTypeFontTest, AGlyphWithoutInkGivesAnEmptyBitmap)
{
    auto font = MakeFont("DejaVu Sans", 12);
    // A space has nothing to draw even with a stroke, yet the lookup must hand out a bitmap object
    // and not null. Callers can then read its size without a special case.
    zv::GlyphBitmapSet* set = font->LookupGlyphBitmap(' ', 2);
    ASSERT_NE(nullptr, set->CoverageBitmap);
    EXPECT_EQ(0u, set->CoverageBitmap->GetByteCount());
    // An empty glyph still moves the pen, otherwise words would run together.
    EXPECT_GT(font->LookupGlyphData(' ', 0, nullptr)->PenX, 0);
    // A character the face lacks takes its missing-glyph image.
    EXPECT_EQ(0, font->LookupGlyphData(0x10FFFD, 0, nullptr)->GlyphIndex);
}

// An outline with every point on one x renders to no columns: the glyph
// size a placement reports is the size of the bitmap the lookup hands out,
// in every style that renders it.
TEST_F(FreeTypeFontTest, AZeroWidthOutlineHasTheSizeOfItsBitmap)
{
    Register(zv::fuzz::BuildTinyTrueType(zv::fuzz::ZeroWidthFont()));
    struct Case
    {
        const char* name;
        bool bold, italic, antiAlias;
        int stroke;
    };
    const Case cases[] = {
        {"plain", false, false, true, 0}, {"monochrome", false, false, false, 0}, {"bold", true, false, true, 0},
        {"italic", false, true, true, 0}, {"stroke 2", false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int size : {10, 13, 40}) {
            SCOPED_TRACE(size);
            auto font = MakeFont("Zero Width", size, c.bold, c.italic, c.antiAlias);
            // 'V' is the flat glyph and 'A' an ordinary one, so each style is tried on both.
            for (zv::UTF32 ch : {zv::UTF32('V'), zv::UTF32('A')}) {
                // Only the flat glyph fails in bold; a bold 'A' goes on to the size check below.
                if (c.bold && ch == 'V') {
                    // FreeType finds no orientation in an outline without
                    // area and refuses to embolden it: both lookups say so.
                    EXPECT_THROW(font->LookupGlyphData(ch, c.stroke, nullptr), zv::InvalidOperationException);
                    EXPECT_THROW(font->LookupGlyphBitmap(ch, c.stroke), zv::InvalidOperationException);
                    continue;
                }
                const zv::GlyphPlacement placement = *font->LookupGlyphData(ch, c.stroke, nullptr);
                // Index 0 is the missing-glyph image, which would pass the size check without
                // testing the outline meant here.
                EXPECT_NE(0, placement.GlyphIndex);
                zv::GlyphBitmapSet* set = font->LookupGlyphBitmap(ch, c.stroke);
                ASSERT_NE(nullptr, set->CoverageBitmap);
                EXPECT_EQ(set->CoverageBitmap->GetSize(), placement.GlyphSize) << char(ch);
            }
        }
    }
    // At 10 pixels the flat glyph covers no column at all, while the
    // ordinary one beside it has ink.
    auto font = MakeFont("Zero Width", 10);
    // The last three checks pin down actual sizes, since the loop above only compares placement
    // and bitmap with each other.
    EXPECT_GT(font->LookupGlyphData('A', 0, nullptr)->GlyphSize.width, 0);
    EXPECT_EQ(zv::Size(0, 0), font->LookupGlyphData('V', 0, nullptr)->GlyphSize);
    EXPECT_EQ(0u, font->LookupGlyphBitmap('V', 0)->CoverageBitmap->GetByteCount());
}

// A damaged font can give a glyph an outline far larger than its em: at 13
// pixels, 'H' below spans 60 ems, and its bitmap would take gigabytes at
// larger sizes. Both lookups refuse it before rendering; a glyph of 10 ems
// and the ordinary ones still render.
TEST_F(FreeTypeFontTest, AGlyphFarLargerThanItsFontIsRefused)
{
    zv::fuzz::TinyFont font;
    font.family = "Huge Glyph";
    // With 1000 units to the em, 'H' is 60000 units wide and high, 'W' is 10000 wide but only 700
    // high, and 'A' keeps to ordinary proportions.
    font.glyphs = {
        {'A', 600, {{{50, 0, true}, {550, 0, true}, {300, 700, true}}}},
        {'H', 600, {{{-30000, -30000, true}, {30000, -30000, true}, {0, 30000, true}}}},
        {'W', 600, {{{-5000, 0, true}, {5000, 0, true}, {0, 700, true}}}},
    };
    Register(zv::fuzz::BuildTinyTrueType(font));
    struct Case
    {
        const char* name;
        bool bold, italic;
        int stroke;
    };
    const Case cases[] = {{"plain", false, false, 0}, {"bold", true, false, 0}, {"italic", false, true, 0},
                          {"stroke 2", false, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto huge = MakeFont("Huge Glyph", 13, c.bold, c.italic);
        // Layout and rendering must both refuse with the same exception type, so a caller that
        // only measures text learns of the damage as well.
        EXPECT_THROW(huge->LookupGlyphData('H', c.stroke, nullptr), zv::InvalidFormatException);
        EXPECT_THROW(huge->LookupGlyphBitmap('H', c.stroke), zv::InvalidFormatException);
        // Ten ems at 13 pixels are about 130 pixels, so a width above 120 shows that the glyph was
        // neither refused nor cut down.
        EXPECT_GT(huge->LookupGlyphData('W', c.stroke, nullptr)->GlyphSize.width, 120);
        EXPECT_EQ(huge->LookupGlyphData('A', c.stroke, nullptr)->GlyphSize,
                  huge->LookupGlyphBitmap('A', c.stroke)->CoverageBitmap->GetSize());
    }
}

TEST_F(FreeTypeFontTest, FiveDescriptionsInTurnOutlastTheCacheLimits)
{
    // FreeType's cache holds 2 faces and 4 sizes: each round discards and
    // reopens faces under the fonts.
    Register(zvtest::DejaVuSerif());
    // Five descriptions exceed both limits, and they mix families, sizes, bold, italic and
    // anti-aliasing, so a face reopened with the wrong settings gives different results.
    std::vector<zv::RefPtr<zv::FreeTypeFont>> fonts = {
        MakeFont("DejaVu Sans", 12),       MakeFont("DejaVu Serif", 13, true), MakeFont("DejaVu Sans", 14, false, true),
        MakeFont("DejaVu Serif", 15),      MakeFont("DejaVu Sans", 16, true, true, false),
    };
    std::vector<int> lineHeights, pens;
    std::vector<Bytes> firsts;
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < fonts.size(); ++i) {
            const int lineHeight = fonts[i]->GetLineHeight();
            const int pen = fonts[i]->LookupGlyphData('Q', 0, nullptr)->PenX;
            // Fonts at odd positions ask with stroke 1 and the others without, so both kinds of
            // lookup take turns in the cache.
            zv::Bitmap* bitmap = fonts[i]->LookupGlyphBitmap('Q', int(i % 2))->CoverageBitmap;
            const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
            // The bytes are copied because the cache may discard the glyph before the next round.
            Bytes copy(bytes, bytes + bitmap->GetByteCount());
            // Width and pixel format are appended so that bitmaps with equal bytes but another
            // shape or format don't compare equal.
            copy.push_back(uint8_t(bitmap->GetSize().width));
            copy.push_back(uint8_t(bitmap->GetPixelFormat()));
            // The first round records what each font reports, and the two later ones must repeat
            // it exactly.
            if (round == 0) {
                lineHeights.push_back(lineHeight);
                pens.push_back(pen);
                firsts.push_back(copy);
            } else {
                EXPECT_EQ(lineHeights[i], lineHeight) << i;
                EXPECT_EQ(pens[i], pen) << i;
                EXPECT_EQ(firsts[i], copy) << i;
            }
        }
    }
    // An italic font reopened keeps its slant: its first round equals a
    // fresh font of the same description.
    auto fresh = MakeFont("DejaVu Sans", 14, false, true);
    // Entry 2 is the italic Sans at size 14, the same description as the fresh font.
    EXPECT_EQ(pens[2], fresh->LookupGlyphData('Q', 0, nullptr)->PenX);
}

TEST_F(FreeTypeFontTest, DescriptionSettersAndCopy)
{
    auto font = MakeFont("DejaVu Sans", 12);
    EXPECT_THROW(font->SetSize(0), zv::ArgumentException);
    EXPECT_THROW(font->SetSize(-3), zv::ArgumentException);
    // A refused size must leave the old one in force.
    EXPECT_EQ(12, font->GetSize());
    // The line height is requested before the size changes, so the font has to give up what it
    // worked out for 12.
    const int small = font->GetLineHeight();
    font->SetSize(40);
    EXPECT_GT(font->GetLineHeight(), small);

    // Both styles are switched on before copying, so a copy that falls back to plain is noticed.
    font->SetBold(true);
    font->SetItalic(true);
    zv::RefPtr<zv::Font> copy(font->Copy(), false);
    EXPECT_STREQ("DejaVu Sans", copy->GetName().c_str());
    EXPECT_EQ(40, copy->GetSize());
    EXPECT_TRUE(copy->IsBold());
    EXPECT_TRUE(copy->IsItalic());
    EXPECT_TRUE(copy->IsAntiAlias());
    EXPECT_EQ(mManager.Get(), copy->GetManager());
    EXPECT_EQ(font->LookupGlyphData('x', 0, nullptr)->PenX, copy->LookupGlyphData('x', 0, nullptr)->PenX);
}

}  // namespace
