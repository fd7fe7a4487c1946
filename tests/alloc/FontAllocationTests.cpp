#include "../graphics/text/FontTestSupport.h"
#include "AllocationLoop.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/FreeTypeFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <ostream>
#include <string>

// The font system with the first, the second, ... allocation failing, until
// a run makes no failing allocation: registering font bytes, then glyph
// lookups that open faces through FreeType's cache, where the face requester
// runs. Every run must end with the clean run's result or with
// std::bad_alloc / zv::OutOfMemoryException raised out of the font (a
// failure inside the requester included), and give back every block.

namespace {

enum class Fixture
{
    Single,
    Collection,
    SystemFont,
};

struct FontCase
{
    const char* name;
    Fixture fixture;
    const char* family;
    bool bold;
    int stroke;
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.name;
}

const FontCase kCases[] = {
    {"Plain", Fixture::Single, "DejaVu Sans", false, 0},
    {"BoldStroked", Fixture::Single, "DejaVu Sans", true, 2},
    {"CollectionSecondFace", Fixture::Collection, "DejaVu Serif", false, 1},
    {"SystemFont", Fixture::SystemFont, "DejaVu Sans", false, 0},
};

class FontAllocationTest : public ::testing::TestWithParam<FontCase>
{
protected:
    void SetUp() override
    {
        switch (GetParam().fixture) {
        case Fixture::Single:
            mBytes = zvtest::DejaVuSans();
            break;
        case Fixture::Collection:
            mBytes = zvtest::BuildCollection({zvtest::DejaVuSans(), zvtest::DejaVuSerif()});
            break;
        case Fixture::SystemFont:
            break;
        }
    }

    static void Describe(const zv::Bitmap* bitmap, std::string& out)
    {
        if (bitmap == nullptr) {
            out.append("none;");
            return;
        }
        char head[64];
        std::snprintf(head, sizeof(head), "%dx%d:", bitmap->GetSize().width, bitmap->GetSize().height);
        out.append(head);
        out.append(reinterpret_cast<const char*>(bitmap->GetBitmapBuffer().GetConstData()), bitmap->GetByteCount());
    }

    void Exercise(std::string& digest)
    {
        const FontCase& c = GetParam();
        zv::RefPtr<zv::FontManager> manager(new zv::FontManager(), false);
        // The default font holds the manager: its owner finalises it on
        // every way out, as the text system does.
        struct Finalizer
        {
            zv::FontManager* manager;
            ~Finalizer() { manager->Finalize(); }
        } finalizer{manager.Get()};
        manager->Initialize(nullptr);
        if (!mBytes.empty()) {
            manager->RegisterFontData(mBytes.data(), mBytes.size());
        }
        zv::RefPtr<zv::FreeTypeFont> font(new zv::FreeTypeFont(manager.Get()), false);
        font->SetName(c.family);
        font->SetSize(15);
        font->SetBold(c.bold);
        char line[64];
        std::snprintf(line, sizeof(line), "line %d;", font->GetLineHeight());
        digest.append(line);
        zv::GlyphPlacement* placement = nullptr;
        for (zv::UTF32 ch : {'A', 'V', 'g'}) {
            placement = font->LookupGlyphData(ch, c.stroke, placement);
            std::snprintf(line, sizeof(line), "%d,%d pen %d;", placement->GlyphOrigin.x, placement->GlyphOrigin.y,
                          placement->PenX);
            digest.append(line);
        }
        zv::GlyphBitmapSet* set = font->LookupGlyphBitmap('g', c.stroke);
        Describe(set->CoverageBitmap, digest);
        Describe(set->StrokeBitmap, digest);
    }

    zvtest::RunResult Run(long failAt)
    {
        return zvtest::RunFailingAt(failAt, [this](std::string& digest) { Exercise(digest); });
    }

    zvtest::Bytes mBytes;
};

TEST_P(FontAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    zvtest::RunResult clean;
    zvtest::ExpectEachFailingRun([this](long failAt) { return Run(failAt); }, [] {}, clean);
}

INSTANTIATE_TEST_SUITE_P(alloc, FontAllocationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

}  // namespace
