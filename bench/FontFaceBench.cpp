// Glyph lookups that switch between descriptions of one installed font,
// as the time per lookup of three and of four descriptions in turn against
// two (lower is better, goal <= 2): DejaVu Sans, not registered, so it comes
// from the system font source, at 12, 14, 16 and 18 pixels; each iteration
// renders the coverage of 'A' with the next font of the turn. Every size
// and style is a face of its own in FreeType's face cache, so beyond what
// the cache holds every lookup reopens its face.

#include "Base/RefPtr.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/FreeTypeFont.h"
#include "IO/FileManager.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {12, 14, 16, 18};

struct Engine
{
    Engine()
    {
        fileManager = zv::RefPtr<zv::FileManager>(new zv::FileManager(zv::FileManager::ConfigData()), false);
        manager = zv::RefPtr<zv::FontManager>(new zv::FontManager(), false);
        manager->Initialize(fileManager.Get());
        for (int size : kSizes) {
            zv::RefPtr<zv::FreeTypeFont> font(new zv::FreeTypeFont(manager.Get()), false);
            font->SetName("DejaVu Sans");
            font->SetSize(size);
            font->SetAntiAlias(true);
            fonts.push_back(font);
        }
    }
    ~Engine()
    {
        fonts.clear();
        manager->Finalize();
    }

    zv::RefPtr<zv::FileManager> fileManager;
    zv::RefPtr<zv::FontManager> manager;
    std::vector<zv::RefPtr<zv::FreeTypeFont>> fonts;
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

void LookupInTurn(benchmark::State& state)
{
    Engine& engine = GetEngine();
    const size_t count = static_cast<size_t>(state.range(0));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.fonts[next]->LookupGlyphBitmap('A', 0)->CoverageBitmap);
        next = next + 1 == count ? 0 : next + 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Each description once, untimed: the installed font is found and read.
    for (auto& font : GetEngine().fonts) {
        font->LookupGlyphBitmap('A', 0);
    }
    std::printf("DejaVu Sans from the system font source, line height %d at %d pixels\n",
                GetEngine().fonts[0]->GetLineHeight(), kSizes[0]);

    for (int count : {2, 3, 4}) {
        benchmark::RegisterBenchmark(("Lookup/" + std::to_string(count)).c_str(), LookupInTurn)
            ->Arg(count)
            ->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    reporter.PrintRatio("three descriptions in turn vs two", "Lookup/3/3", "Lookup/2/2", RatioReporter::Kind::Time,
                        2.0);
    reporter.PrintRatio("four descriptions in turn vs two", "Lookup/4/4", "Lookup/2/2", RatioReporter::Kind::Time,
                        2.0);
    return 0;
}
