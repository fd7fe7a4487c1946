// Drawing laid-out text into a bitmap, as the ratio of a FreeType loop's
// time, with FreeType's own glyph caches, to the engine's (higher is
// better): DejaVu Sans at 16 pixels, 40 lines of 80 printable ASCII
// characters drawn from std::mt19937 seed 1, opaque fill, no stroke, into
// a 1024 x 1024 RGBA bitmap. The engine's layout alone (SetText, then the
// items) is timed beside it. Caches are warmed before timing, and the
// pictures of both sides after one draw are compared.

#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/Text/BitmapTextRenderer.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/FreeTypeFont.h"
#include "Graphics/Text/GlyphRun.h"
#include "IO/FileManager.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontSize = 16;
constexpr int kSide = 1024;

std::string MakeText()
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    std::string text;
    for (int line = 0; line < 40; ++line) {
        if (line > 0) {
            text += '\n';
        }
        for (int i = 0; i < 80; ++i) {
            text += char(printable(random));
        }
    }
    return text;
}

const std::string& Text()
{
    static const std::string text = MakeText();
    return text;
}

struct Engine
{
    Engine()
    {
        fileManager = zv::RefPtr<zv::FileManager>(new zv::FileManager(zv::FileManager::ConfigData()), false);
        manager = zv::RefPtr<zv::FontManager>(new zv::FontManager(), false);
        manager->Initialize(fileManager.Get());
        manager->RegisterFontFile(kFontPath);
        font = zv::RefPtr<zv::FreeTypeFont>(new zv::FreeTypeFont(manager.Get()), false);
        font->SetName("DejaVu Sans");
        font->SetSize(kFontSize);
        font->SetAntiAlias(true);
        renderer = zv::RefPtr<zv::BitmapTextRenderer>(new zv::BitmapTextRenderer(), false);
        renderer->Initialize(manager.Get());
        run = zv::RefPtr<zv::GlyphRun>(new zv::GlyphRun(), false);
        run->Initialize(manager.Get());
        run->SetFont(font.Get());
        target = zv::RefPtr<zv::Bitmap>(new zv::Bitmap(zv::Size(kSide, kSide), zv::PixelFormat::R8G8B8A8), false);
        renderer->SetAreaBox(zv::Rect(0, 0, kSide, kSide));
    }
    ~Engine() { manager->Finalize(); }

    zv::RefPtr<zv::FileManager> fileManager;
    zv::RefPtr<zv::FontManager> manager;
    zv::RefPtr<zv::FreeTypeFont> font;
    zv::RefPtr<zv::BitmapTextRenderer> renderer;
    zv::RefPtr<zv::GlyphRun> run;
    zv::RefPtr<zv::Bitmap> target;
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

// The peer: FreeType with its own caches, as the engine keeps its glyphs:
// characters to glyph indices through an FTC_CMapCache, rendered glyphs
// through an FTC_ImageCache, each coverage blended into the bitmap, kerned
// along the line, one line height (the engine's) per line.
struct Peer
{
    Peer()
    {
        // The engine's allocator: FreeType 2.12 leaves the cache manager's
        // glyph weight unset, and on a reused heap block the cache would
        // render every glyph at every lookup.
        memory.user = nullptr;
        memory.alloc = [](FT_Memory, long size) -> void* { return std::calloc(1, size_t(size)); };
        memory.free = [](FT_Memory, void* block) { std::free(block); };
        memory.realloc = [](FT_Memory, long, long size, void* block) { return std::realloc(block, size_t(size)); };
        if (FT_New_Library(&memory, &library) != 0) {
            std::fprintf(stderr, "TextBench: FreeType set-up failed\n");
            std::exit(1);
        }
        FT_Add_Default_Modules(library);
        FT_Set_Default_Properties(library);
        if (FTC_Manager_New(library, 0, 0, 0, &RequestFace, this, &manager) != 0 ||
            FTC_CMapCache_New(manager, &cmaps) != 0 || FTC_ImageCache_New(manager, &images) != 0 ||
            FTC_Manager_LookupFace(manager, FaceId(), &face) != 0) {
            std::fprintf(stderr, "TextBench: FreeType set-up failed\n");
            std::exit(1);
        }
        FTC_ScalerRec scaler = {};
        scaler.face_id = FaceId();
        scaler.width = 0;
        scaler.height = FT_UInt(kFontSize * 64);
        scaler.pixel = 0;
        scaler.x_res = 72;
        scaler.y_res = 72;
        FT_Size size = nullptr;
        if (FTC_Manager_LookupSize(manager, &scaler, &size) != 0) {
            std::fprintf(stderr, "TextBench: FreeType size failed\n");
            std::exit(1);
        }
        lineHeight = EngineLineHeight(size);
        // The engine's baseline: the face's line height less its descent.
        baseline = int((int64_t(face->height) + face->descender) * size->metrics.y_ppem / face->units_per_EM);
        type.face_id = FaceId();
        type.width = 0;
        type.height = FT_UInt(kFontSize);
        type.flags = FT_LOAD_RENDER;
        pixels.assign(size_t(kSide) * kSide * 4, 0);
    }
    ~Peer()
    {
        FTC_Manager_Done(manager);
        FT_Done_Library(library);
    }
    FTC_FaceID FaceId() { return static_cast<FTC_FaceID>(this); }
    // The engine's line height: the full Windows ascent and descent, the
    // internal leading on top of them, and the external leading the
    // horizontal header adds (never negative), each rounded to pixels.
    // FreeType's own height metric is three pixels less here.
    static int EngineLineHeight(FT_Size size)
    {
        const FT_Face face = size->face;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        if (os2 == nullptr || hhea == nullptr) {
            std::fprintf(stderr, "TextBench: the font has no OS/2 or hhea table\n");
            std::exit(1);
        }
        const FT_Fixed scale = size->metrics.y_scale;
        const auto round = [scale](FT_Long value) { return int((FT_MulFix(value, scale) + 32) >> 6); };
        const FT_Long winSum = FT_Long(os2->usWinAscent) + FT_Long(os2->usWinDescent);
        const int internalLeading = round(winSum - face->units_per_EM);
        const int externalLeading =
            std::max(0, round(FT_Long(hhea->Line_Gap) + (hhea->Ascender - hhea->Descender) - winSum));
        return internalLeading + round(os2->usWinAscent) + round(os2->usWinDescent) + externalLeading;
    }
    static FT_Error RequestFace(FTC_FaceID, FT_Library library, FT_Pointer, FT_Face* face)
    {
        return FT_New_Face(library, kFontPath, 0, face);
    }
    void Draw(const std::string& text)
    {
        // The cached face at the cached size, for the kerning.
        FTC_ScalerRec scaler = {};
        scaler.face_id = FaceId();
        scaler.height = FT_UInt(kFontSize * 64);
        scaler.x_res = 72;
        scaler.y_res = 72;
        FT_Size size = nullptr;
        FTC_Manager_LookupSize(manager, &scaler, &size);
        int y = 0, pen = 0;
        FT_UInt previous = 0;
        for (char c : text) {
            if (c == '\n') {
                y += lineHeight;
                pen = 0;
                previous = 0;
                continue;
            }
            const FT_UInt index = FTC_CMapCache_Lookup(cmaps, FaceId(), -1, FT_UInt32(uint8_t(c)));
            if (previous != 0 && index != 0) {
                FT_Vector kerning;
                FT_Get_Kerning(size->face, previous, index, FT_KERNING_DEFAULT, &kerning);
                pen += int(kerning.x >> 6);
            }
            FT_Glyph glyph = nullptr;
            if (FTC_ImageCache_Lookup(images, &type, index, &glyph, nullptr) == 0 &&
                glyph->format == FT_GLYPH_FORMAT_BITMAP) {
                const auto* bitmap = reinterpret_cast<const FT_BitmapGlyphRec*>(glyph);
                Blend(bitmap->bitmap, pen + bitmap->left, y + baseline - Bearing(size->face, index));
                // 16.16 fixed point.
                pen += int(glyph->advance.x >> 16);
            }
            previous = index;
        }
    }
    // The glyph's top over the baseline as the engine lays it out, from the
    // hinted outline's bearing (which may differ from the bitmap's top by a
    // row), kept per glyph as the engine keeps its metrics.
    int Bearing(FT_Face face, FT_UInt index)
    {
        if (index >= bearings.size()) {
            bearings.resize(size_t(index) + 1, kUnknown);
        }
        if (bearings[index] == kUnknown) {
            bearings[index] = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0
                                  ? int(face->glyph->metrics.horiBearingY >> 6)
                                  : 0;
        }
        return bearings[index];
    }

    // The engine's blend of a coverage image in red over the bitmap: a
    // covered pixel over a transparent one takes the full colour, over an
    // inked one it mixes by the coverage, with the engine's divisions by 256.
    void Blend(const FT_Bitmap& bitmap, int left, int top)
    {
        constexpr unsigned red = (255u * 255u) >> 8;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + int(row);
            if (y < 0 || y >= kSide) {
                continue;
            }
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + int(col);
                const unsigned coverage = bitmap.buffer[row * unsigned(bitmap.pitch) + col];
                if (x < 0 || x >= kSide || coverage == 0) {
                    continue;
                }
                uint8_t* p = &pixels[(size_t(y) * kSide + size_t(x)) * 4];
                const unsigned alpha = (255u * (p[3] == 0 ? 255u : coverage)) >> 8;
                const unsigned keep = 255u - alpha;
                p[0] = uint8_t(((p[0] * keep) >> 8) + ((red * alpha) >> 8));
                p[1] = uint8_t((p[1] * keep) >> 8);
                p[2] = uint8_t((p[2] * keep) >> 8);
                p[3] = uint8_t(std::min(255u, p[3] + alpha));
            }
        }
    }

    FT_MemoryRec_ memory = {};
    FT_Library library = nullptr;
    FTC_Manager manager = nullptr;
    FTC_CMapCache cmaps = nullptr;
    FTC_ImageCache images = nullptr;
    FTC_ImageTypeRec type = {};
    FT_Face face = nullptr;
    int lineHeight = 0;
    int baseline = 0;
    static constexpr int kUnknown = -100000;
    std::vector<int> bearings;
    std::vector<uint8_t> pixels;
};

Peer& GetPeer()
{
    static Peer peer;
    return peer;
}

const zv::String& EngineText()
{
    static const zv::String text(Text().c_str());
    return text;
}

void LayoutEngine(benchmark::State& state)
{
    Engine& engine = GetEngine();
    for (auto _ : state) {
        engine.run->SetText(EngineText());
        benchmark::DoNotOptimize(engine.run->GetLayoutItems().GetCount());
    }
}

void DrawEngine(benchmark::State& state)
{
    Engine& engine = GetEngine();
    engine.run->SetText(EngineText());
    engine.run->GetLayoutItems();
    const zv::Color red(255, 0, 0, 255);
    for (auto _ : state) {
        engine.renderer->DrawGlyphRun(engine.target.Get(), engine.run.Get(), red, red, 0);
        benchmark::ClobberMemory();
    }
}

void DrawFreeType(benchmark::State& state)
{
    Peer& peer = GetPeer();
    for (auto _ : state) {
        peer.Draw(Text());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Warm both sides once, untimed.
    GetEngine().run->SetText(EngineText());
    GetEngine().renderer->DrawGlyphRun(GetEngine().target.Get(), GetEngine().run.Get(), zv::Color(255, 0, 0, 255),
                                       zv::Color(255, 0, 0, 255), 0);
    GetPeer().Draw(Text());
    // Both drew once onto an empty bitmap: the same picture.
    int differing = 0;
    {
        const uint8_t* own = GetEngine().target->GetBitmapBuffer().GetConstData();
        const std::vector<uint8_t>& peer = GetPeer().pixels;
        for (size_t i = 0; i < peer.size(); i += 4) {
            for (size_t c = 0; c < 4; ++c) {
                if (own[i + c] != peer[i + c]) {
                    ++differing;
                    break;
                }
            }
        }
    }
    std::printf("picture of the text %s (%d of %d pixels differ)\n", differing == 0 ? "as FreeType's" : "DIFFERS",
                differing, kSide * kSide);
    std::printf("%d characters in %d laid-out items, run size %d x %d\n", int(Text().size()),
                GetEngine().run->GetLayoutItems().GetCount(), GetEngine().run->GetRenderSize().width,
                GetEngine().run->GetRenderSize().height);

    benchmark::RegisterBenchmark("Layout/zv", LayoutEngine)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Draw/zv", DrawEngine)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Draw/freetype", DrawFreeType)->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    reporter.PrintRatio("text drawing vs cached FreeType", "Draw/zv", "Draw/freetype", RatioReporter::Kind::Speed,
                        1.0);
    return differing == 0 ? 0 : 1;
}
