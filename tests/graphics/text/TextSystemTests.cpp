/*
 * Takes a text system from creation through Initialize to Finalize and checks which font manager
 * is visible at each stage. A separate test follows a font through a cache, from the last outside
 * reference being dropped to the cache handing the font out again.
 */
#include "FontFixture.h"

#include "Base/CacheManager.h"
#include "Base/Exception.h"
#include "Graphics/ITextSystem.h"

#include <gtest/gtest.h>

namespace {

using zvtest::FontTest;

TEST(TextSystem, MakesAndEndsTheFontManager)
{
    std::unique_ptr<zv::detail::ITextSystem> system = zv::detail::CreateTextSystem();
    EXPECT_EQ(nullptr, system->GetFontManager());
    EXPECT_THROW(system->MakeFont(), zv::InvalidOperationException);
    system->Initialize(nullptr);
    ASSERT_NE(nullptr, system->GetFontManager());
    // The system accepts one Initialize; a second throws and leaves the first font manager in
    // place, as the next check shows.
    EXPECT_THROW(system->Initialize(nullptr), zv::InvalidOperationException);
    EXPECT_EQ(zv::FontManager::GetInstance(), system->GetFontManager());
    EXPECT_EQ(system->GetFontManager()->GetDefaultFont(), zv::Font::GetDefaultFont().Get());

    zv::RefPtr<zv::Font> font = system->MakeFont();
    EXPECT_EQ(system->GetFontManager(), font->GetManager());
    font->SetName("DejaVu Sans");
    font->SetSize(12);
    EXPECT_GT(font->GetLineHeight(), 0);
    // No file manager: no font file by path.
    EXPECT_THROW(system->GetFontManager()->RegisterFontFile("any.ttf"), zv::InvalidOperationException);

    system->Finalize();
    EXPECT_EQ(nullptr, system->GetFontManager());
    EXPECT_EQ(nullptr, zv::FontManager::GetInstance());
    // The RefPtr still holds the font, but measuring needs the finalized manager, so it throws.
    EXPECT_THROW(font->GetLineHeight(), zv::InvalidOperationException);
}

TEST_F(FontTest, ACachedFontReleasedToZeroWaitsInTheUnusedList)
{
    Register(zvtest::DejaVuSans());
    zv::RefPtr<zv::CacheManager> cache(new zv::CacheManager(4, 0), false);
    const zv::CacheKey key("DejaVu Sans-12FalseFalseTrue");
    zv::RefPtr<zv::FreeTypeFont> held = MakeFont("DejaVu Sans", 12);
    zv::FreeTypeFont* font = held.Get();
    cache->RegisterCacheObject(key, font);
    held = nullptr;
    // The count is 0, yet the raw pointer stays usable because the cache keeps the object.
    EXPECT_EQ(0, font->GetReferenceCount());
    zv::ICacheObject* found = cache->FindObjectAddRef(key);
    ASSERT_EQ(static_cast<zv::ICacheObject*>(font), found);
    EXPECT_GT(font->LookupGlyphData('A', 0, nullptr)->PenX, 0);
    // Gives back the reference that FindObjectAddRef took, before the cache is finalized.
    font->Release();
    cache->Finalize();
}

}  // namespace
