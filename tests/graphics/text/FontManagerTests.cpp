/*
 * Tests the font manager: registering files and collections, refusing bad data, the default font,
 * and fonts that live on after Finalize. Tests register font bytes, look the family up by name
 * through MakeFont, and compare metrics with an oracle that loads the plain font file by itself.
 * Log entries are counted to tell a registration from a skipped or repeated face. Faults in the
 * data appear at two stages, some on registration and some on the first use of a font.
 */
#include "FontFixture.h"
#include "FreeTypeOracle.h"

#include "Base/Exception.h"
#include "Graphics/Text/Font.h"

#include <gtest/gtest.h>

namespace {

using zvtest::Bytes;
using zvtest::FontTest;
using zvtest::MessageOf;

TEST_F(FontTest, RegistersAFontFileByItsFamily)
{
    const std::string path = mFolder.Write("DejaVuSans.ttf", zvtest::DejaVuSans());
    mManager->RegisterFontFile(path.c_str());
    EXPECT_TRUE(mManager->IsRegistered("DejaVu Sans"));
    EXPECT_FALSE(mManager->IsRegistered("DejaVu Serif"));
    // The entry carries the family read from the font, not the file name.
    EXPECT_EQ(1, CountLogLines("Registered font file. [DejaVu Sans]"));
    // The static form reaches the engine's manager.
    zv::Font::RegisterFontFile(mFolder.Write("DejaVuSerif.ttf", zvtest::DejaVuSerif()).c_str());
    // No manager is passed to the static call, yet the family shows up in the fixture's manager.
    EXPECT_TRUE(mManager->IsRegistered("DejaVu Serif"));
}

TEST_F(FontTest, RegistersEveryFaceOfACollectionWithItsIndex)
{
    const Bytes serif = zvtest::DejaVuSerif();
    Register(zvtest::BuildCollection({zvtest::DejaVuSans(), serif}));
    ASSERT_EQ(2u, mManager->GetRegisteredFamilies().size());
    // Families are listed in the order of the faces in the collection.
    EXPECT_STREQ("DejaVu Sans", mManager->GetRegisteredFamilies()[0].c_str());
    EXPECT_STREQ("DejaVu Serif", mManager->GetRegisteredFamilies()[1].c_str());

    // The Serif face opens at index 1 of the collection: its metrics are the
    // Serif file's.
    zvtest::FreeTypeOracle oracle(serif, 0, 20);
    auto font = MakeFont("DejaVu Serif", 20);
    EXPECT_EQ(oracle.LineHeight(), font->GetLineHeight());
    // The oracle reads the Serif file alone, the font reads it out of the collection. Had the face
    // index been lost, the font would open index 0, which is Sans.
    EXPECT_EQ(int(oracle.Load('g').index), font->LookupGlyphData('g', 0, nullptr)->GlyphIndex);
    EXPECT_EQ(oracle.Load('g').advance, font->LookupGlyphData('g', 0, nullptr)->PenX);
}

TEST_F(FontTest, AFamilyRegisteredTwiceKeepsItsFirstFileAndLogsOnce)
{
    const Bytes sans = zvtest::DejaVuSans();
    Register(sans);
    // The same family again, here inside a collection that brings a new one.
    Register(zvtest::BuildCollection({zvtest::DejaVuSerif(), sans}));
    // The repeated family neither raises nor logs, and it does not stop the other face of the
    // collection from being registered.
    EXPECT_EQ(1, CountLogLines("Registered font file. [DejaVu Sans]"));
    EXPECT_EQ(1, CountLogLines("Registered font file. [DejaVu Serif]"));
    zvtest::FreeTypeOracle oracle(sans, 0, 16);
    // The family must still lead to a Sans face, not to Serif, which stands at index 0 of the
    // second registration.
    EXPECT_EQ(oracle.LineHeight(), MakeFont("DejaVu Sans", 16)->GetLineHeight());
}

TEST_F(FontTest, AFaceWithoutFamilyIsSkippedWithALogLine)
{
    // A lone face without a family registers nothing but does not raise.
    Register(zvtest::WithoutFamily(zvtest::DejaVuSans()));
    // The nameless face comes first here, to show that skipping it goes on to the next face.
    Register(zvtest::BuildCollection({zvtest::WithoutFamily(zvtest::DejaVuSans()), zvtest::DejaVuSerif()}));
    // One entry from the lone font and one from the collection.
    EXPECT_EQ(2, CountLogLines("Skipped a font face without a family name."));
    ASSERT_EQ(1u, mManager->GetRegisteredFamilies().size());
    EXPECT_STREQ("DejaVu Serif", mManager->GetRegisteredFamilies()[0].c_str());
}

TEST_F(FontTest, AFaceWithoutUnicodeMapRaisesItsMessageThroughTheCache)
{
    // Registration passes, because the missing map matters only once the font is used; creating
    // the font below does not raise either.
    Register(zvtest::WithoutUnicodeMap(zvtest::DejaVuSans()));
    auto font = MakeFont("DejaVu Sans", 12);
    const std::string message = MessageOf<zv::InvalidOperationException>([&] { font->GetLineHeight(); });
    EXPECT_NE(std::string::npos, message.find("failed FT_Select_Charmap : ")) << message;
    // The requester's fault is gone once raised: the next use asks again.
    const std::string again = MessageOf<zv::InvalidOperationException>([&] { font->LookupGlyphBitmap('A', 0); });
    EXPECT_NE(std::string::npos, again.find("failed FT_Select_Charmap : ")) << again;
}

TEST_F(FontTest, WhatIsNotAFontIsRefused)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Bytes sans = zvtest::DejaVuSans();
    // The third case keeps 64 bytes: the 12-byte header and three table records of 16 bytes end at
    // 60, so the directory breaks off in the fourth record and no table data follows.
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}},
        {"cut", Bytes(sans.begin(), sans.begin() + 64)},
    };
    for (const Case& c : cases) {
        const std::string path = mFolder.Write(c.name, c.bytes);
        const std::string message =
            MessageOf<zv::InvalidOperationException>([&] { mManager->RegisterFontFile(path.c_str()); });
        EXPECT_NE(std::string::npos, message.find("failed FT_New_Memory_Face : ")) << c.name << ": " << message;
    }
    EXPECT_TRUE(mManager->GetRegisteredFamilies().empty());
    // A path that does not exist raises its own exception type, apart from content that is not a
    // font.
    EXPECT_THROW(mManager->RegisterFontFile(mFolder.Path("missing.ttf").c_str()), zv::FileNotFoundException);
}

TEST_F(FontTest, TheDefaultFontIsMeiryoUI12AntiAliasedAndDraws)
{
    zv::RefPtr<zv::Font> font = zv::Font::GetDefaultFont();
    // The static call and the manager give the same object, not equal copies.
    EXPECT_EQ(mManager->GetDefaultFont(), font.Get());
    EXPECT_STREQ("Meiryo UI", font->GetName().c_str());
    EXPECT_EQ(12, font->GetSize());
    EXPECT_TRUE(font->IsAntiAlias());
    EXPECT_FALSE(font->IsBold());
    EXPECT_FALSE(font->IsItalic());
    // Not registered: the installed font the system picks draws it.
    zv::GlyphBitmapSet* set = font->LookupGlyphBitmap('A', 0);
    ASSERT_NE(nullptr, set->CoverageBitmap);
    const zv::Bitmap& bitmap = *set->CoverageBitmap;
    EXPECT_GT(bitmap.GetSize().width, 0);
    // A bitmap of the right size could still be blank, so bytes other than zero are counted.
    int inked = 0;
    for (size_t i = 0; i < bitmap.GetByteCount(); ++i) {
        inked += bitmap.GetBitmapBuffer().GetConstData()[i] != 0;
    }
    EXPECT_GT(inked, 0);
}

TEST_F(FontTest, FontsOutliveFinalizeAndRaiseWhenUsed)
{
    Register(zvtest::DejaVuSans());
    auto used = MakeFont("DejaVu Sans", 14);
    // Fonts in three states meet Finalize: this one has already drawn a glyph with its stroke, the
    // fallback is the manager's default font, and the fresh one was never used.
    zv::GlyphBitmapSet* set = used->LookupGlyphBitmap('W', 1);
    ASSERT_NE(nullptr, set->StrokeBitmap);
    zv::RefPtr<zv::Font> fallback = zv::Font::GetDefaultFont();
    auto fresh = MakeFont("DejaVu Sans", 30);

    mManager->Finalize();
    EXPECT_EQ(nullptr, mManager->GetDefaultFont());
    EXPECT_THROW(zv::Font::GetDefaultFont(), zv::InvalidOperationException);
    // The same glyph and stroke size as before: having drawn it earlier does not let the font
    // answer now.
    EXPECT_THROW(used->LookupGlyphBitmap('W', 1), zv::InvalidOperationException);
    EXPECT_THROW(fresh->GetLineHeight(), zv::InvalidOperationException);
    EXPECT_THROW(fallback->LookupGlyphData('A', 0, nullptr), zv::InvalidOperationException);
    EXPECT_THROW(mManager->RegisterFontData("x", 1), zv::InvalidOperationException);
    // A finalised manager also refuses to have new fonts made on it.
    EXPECT_THROW(zv::FreeTypeFont(mManager.Get()), zv::InvalidOperationException);
    // The last references go after the manager's owner let go of it: each
    // font still holds FreeType alive for its own destruction.
    mManager = nullptr;
    used = nullptr;
    fallback = nullptr;
    fresh = nullptr;
    // TearDown calls Finalize through mManager, so the pointer must not stay null. This manager
    // was never initialised, and Finalize has to accept that.
    mManager = zv::RefPtr<zv::FontManager>(new zv::FontManager(), false);
}

}  // namespace
