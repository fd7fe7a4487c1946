// Drawing laid-out text into a bitmap, as the ratio of a plain FreeType
// loop's time to the engine's (higher is better): DejaVu Sans at 16
// pixels, 40 lines of 80 printable ASCII characters drawn from
// std::mt19937 seed 1, opaque fill, no stroke, into a 1024 x 1024 RGBA
// bitmap. The engine's layout alone (SetText, then the items) is timed
// beside it. Caches are warmed before timing.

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

#include <cstdint>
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

// The peer: FreeType renders each character and its coverage is blended
// into the bitmap, kerned along the line, one line height per line.
struct Peer
{
    Peer()
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0 ||
            FT_Set_Char_Size(face, 0, kFontSize * 64, 72, 72) != 0) {
            std::fprintf(stderr, "TextBench: FreeType set-up failed\n");
            std::exit(1);
        }
        lineHeight = int(face->size->metrics.height >> 6);
        baseline = int(face->size->metrics.ascender >> 6);
        pixels.assign(size_t(kSide) * kSide * 4, 0);
    }
    ~Peer()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    void Draw(const std::string& text)
    {
        int y = 0, pen = 0;
        FT_UInt previous = 0;
        for (char c : text) {
            if (c == '\n') {
                y += lineHeight;
                pen = 0;
                previous = 0;
                continue;
            }
            const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(uint8_t(c)));
            if (previous != 0 && index != 0) {
                FT_Vector kerning;
                FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning);
                pen += int(kerning.x >> 6);
            }
            FT_Load_Char(face, FT_ULong(uint8_t(c)), FT_LOAD_RENDER);
            const FT_GlyphSlot slot = face->glyph;
            Blend(slot->bitmap, pen + slot->bitmap_left, y + baseline - slot->bitmap_top);
            pen += int(slot->advance.x >> 6);
            previous = index;
        }
    }
    void Blend(const FT_Bitmap& bitmap, int left, int top)
    {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + int(row);
            if (y < 0 || y >= kSide) {
                continue;
            }
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + int(col);
                const unsigned a = bitmap.buffer[row * unsigned(bitmap.pitch) + col];
                if (x < 0 || x >= kSide || a == 0) {
                    continue;
                }
                uint8_t* p = &pixels[(size_t(y) * kSide + size_t(x)) * 4];
                const unsigned keep = 255 - a;
                p[0] = uint8_t((p[0] * keep + 255 * a) / 255);
                p[1] = uint8_t((p[1] * keep) / 255);
                p[2] = uint8_t((p[2] * keep) / 255);
                p[3] = uint8_t(a + (p[3] * keep) / 255);
            }
        }
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int lineHeight = 0;
    int baseline = 0;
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
    reporter.PrintRatio("text drawing vs a FreeType loop", "Draw/zv", "Draw/freetype", RatioReporter::Kind::Speed,
                        1.0);
    return 0;
}
