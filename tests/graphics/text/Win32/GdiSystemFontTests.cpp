/*
 * Checks that a font collection added to GDI can be opened by family name, and that the right face
 * inside it is chosen. Two renamed fonts are packed into one file, looked up through the system
 * font source, and then one is measured through the font manager against FreeType.
 */
#include "FontFixture.h"
#include "FreeTypeOracle.h"
#include "SystemFont.h"
#include "SystemFontSource.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

namespace {

using zvtest::Bytes;
using zvtest::FontTest;

// GDI: a collection added for this process, its families renamed so that
// no installed font answers for them.
TEST_F(FontTest, GdiFindsTheFaceOfAnAddedCollectionByItsNamingTable)
{
    const Bytes sans = zvtest::RenameFamily(zvtest::DejaVuSans(), "DejaVu Sans", "ZvGdiSansQ1");
    const Bytes serif = zvtest::RenameFamily(zvtest::DejaVuSerif(), "DejaVu Serif", "ZvGdiSerifQ2");
    const Bytes collection = zvtest::BuildCollection({sans, serif});
    const std::string path = mFolder.Write("pair.ttc", collection);
    // FR_PRIVATE limits the fonts to this process; the call returns how many were added, so 0
    // means failure.
    ASSERT_GT(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 0);

    struct Case
    {
        const char* family;
        int index;
    };
    for (const Case& c : {Case{"ZvGdiSansQ1", 0}, Case{"ZvGdiSerifQ2", 1}}) {
        SCOPED_TRACE(c.family);
        std::unique_ptr<zv::detail::SystemFont> font = zv::detail::SystemFontSource::Create()->Open(c.family);
        ASSERT_NE(nullptr, font);
        size_t size = 0;
        // Starts at a value no case expects, so an index left unset fails the check.
        int index = -1;
        const uint8_t* data = font->GetData(mManager->GetLibraryHandle(), &size, &index);
        ASSERT_NE(nullptr, data);
        // The data is the whole collection, so only the index tells the faces apart: 0 for Sans, 1
        // for Serif, as packed above.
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

}  // namespace
