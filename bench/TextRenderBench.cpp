// Text on the device, as the ratio of SFML's frame time to the engine's
// (higher is better): 40 lines of 80 printable ASCII characters drawn from
// std::mt19937 seed 1, DejaVu Sans at 16 pixels, drawn once per frame at
// (0, 0) after a clear into a 1280 x 720 window over OpenGL, no pacing.
// Engine, threaded and immediate: GraphicsContext::DrawText, end, present,
// then glFinish on the context's thread (threaded: the rendering thread
// idle). Peers: one sf::Text of the same font file and string in an
// sf::RenderWindow, and a new such sf::Text each frame; display, glFinish.
// Both sides also run their frame without the text, and the text's own
// time (a frame less the empty frame) is compared too: the engine's empty
// frame here costs several times SFML's. 10 frames warm up, 500 are timed.
// Run by hand under tools/with-xvfb.

#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/FontManager.h"
#include "IO/FileManager.h"
#include "Platform/PlatformManager.h"
#include "RatioReporter.h"

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontSize = 16;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 10;
constexpr int kTimedFrames = 500;
constexpr int kCharacters = 40 * 80;

const std::string& Text()
{
    static const std::string text = [] {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> printable(0x20, 0x7E);
        std::string lines;
        for (int line = 0; line < 40; ++line) {
            if (line > 0) {
                lines += '\n';
            }
            for (int i = 0; i < 80; ++i) {
                lines += char(printable(random));
            }
        }
        return lines;
    }();
    return text;
}

// A window, a graphics manager over OpenGL and the text parts, in one
// rendering mode.
class Engine
{
public:
    explicit Engine(bool threaded)
    {
        zv::PlatformManager::ConfigData platform;
        platform.mainWindowSettings.title = "TextRenderBench";
        platform.mainWindowSettings.clientSize = zv::Size(kWidth, kHeight);
        mPlatform->Initialize(platform);
        mFiles = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        mText = zv::detail::CreateTextSystem();
        mText->Initialize(mFiles.Get());
        mText->GetFontManager()->RegisterFontFile(kFontPath);
        zv::GraphicsManager::ConfigData config;
        config.graphicsAPI = zv::GraphicsAPI::OpenGL;
        config.renderingType = threaded ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.mainWindow = mPlatform->GetMainWindow();
        config.backBufferSize = zv::Size(kWidth, kHeight);
        config.fileManager = mFiles.Get();
        config.textSystem = mText.get();
        mManager = zv::NewObject<zv::GraphicsManager>();
        mManager->Initialize(config);
        mFont = mText->MakeFont();
        mFont->SetName("DejaVu Sans");
        mFont->SetSize(kFontSize);
        mString = Text().c_str();
    }
    ~Engine()
    {
        mFont = nullptr;
        mManager->Finalize();
        mManager = nullptr;
        mText->Finalize();
        mPlatform->Finalize();
    }

    void Frame(bool withText)
    {
        zv::Details::Renderer* renderer = mManager->GetRenderer();
        zv::SwapChain* chain = mManager->GetMainSwapChain();
        zv::GraphicsContext* context = mManager->GetGraphicsContext();
        renderer->Begin();
        renderer->SetRenderTarget(0, chain->GetBackBuffer());
        context->SetRenderTarget(0, chain->GetBackBuffer());
        context->SetDepthTestEnabled(false);
        context->SetCulling(zv::CullingMode::None);
        context->SetBlendMode(zv::BlendMode::Alpha);
        context->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1));
        context->Set2DRenderingMode(0.0f, 1.0f);
        context->SetFont(mFont.Get());
        if (withText) {
            context->DrawText(mString, zv::PointF(0, 0));
        }
        mManager->SwitchActiveContext(nullptr);
        renderer->End();
        chain->Present();
        if (zv::RenderingThread* thread = mManager->GetRenderingThread()) {
            thread->WaitIdle();
        } else {
            glFinish();
        }
    }

private:
    zv::RefPtr<zv::PlatformManager> mPlatform = zv::NewObject<zv::PlatformManager>();
    zv::RefPtr<zv::FileManager> mFiles;
    std::unique_ptr<zv::detail::ITextSystem> mText;
    zv::RefPtr<zv::GraphicsManager> mManager;
    zv::RefPtr<zv::Font> mFont;
    zv::String mString;
};

void EngineFrames(benchmark::State& state, bool threaded, bool withText)
{
    Engine engine(threaded);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        engine.Frame(withText);
    }
    for (auto _ : state) {
        engine.Frame(withText);
    }
}

enum class SfmlText { Kept, Rebuilt, None };

// Rebuilt: a new sf::Text each frame, whose vertices are laid out again as
// the engine would lay out the text it is given each frame if it kept no
// layout.
void SfmlFrames(benchmark::State& state, SfmlText mode)
{
    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "TextRenderBench SFML");
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    sf::Font font;
    if (!font.loadFromFile(kFontPath)) {
        state.SkipWithError("no DejaVu Sans");
        return;
    }
    sf::Text text(Text(), font, kFontSize);
    text.setPosition(0, 0);
    const auto frame = [&] {
        sf::Event event;
        while (window.pollEvent(event)) {
        }
        window.clear(sf::Color::Black);
        if (mode == SfmlText::Rebuilt) {
            sf::Text fresh(Text(), font, kFontSize);
            fresh.setPosition(0, 0);
            window.draw(fresh);
        } else if (mode == SfmlText::Kept) {
            window.draw(text);
        }
        window.display();
        glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const auto add = [](const char* name, auto function, auto... arguments) {
        benchmark::RegisterBenchmark(name, function, arguments...)
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("Frame/zv_threaded", EngineFrames, true, true);
    add("Frame/zv_immediate", EngineFrames, false, true);
    add("Frame/sfml", SfmlFrames, SfmlText::Kept);
    add("Frame/sfml_rebuilt", SfmlFrames, SfmlText::Rebuilt);
    add("Frame/zv_threaded_empty", EngineFrames, true, false);
    add("Frame/zv_immediate_empty", EngineFrames, false, false);
    add("Frame/sfml_empty", SfmlFrames, SfmlText::None);
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter, 3)) {
        return 1;
    }
    // The names the runs are kept under.
    const auto run = [](const char* name) {
        return std::string(name) + "/iterations:" + std::to_string(kTimedFrames) + "/real_time";
    };
    reporter.PrintRatio("threaded text frame vs SFML", run("Frame/zv_threaded"), run("Frame/sfml"),
                        RatioReporter::Kind::Speed, 0.0);
    reporter.PrintRatio("immediate text frame vs SFML", run("Frame/zv_immediate"), run("Frame/sfml"),
                        RatioReporter::Kind::Speed, 0.0);
    reporter.PrintRatio("threaded vs an sf::Text rebuilt each frame", run("Frame/zv_threaded"),
                        run("Frame/sfml_rebuilt"), RatioReporter::Kind::Speed, 1.0);
    reporter.PrintRatio("immediate vs an sf::Text rebuilt each frame", run("Frame/zv_immediate"),
                        run("Frame/sfml_rebuilt"), RatioReporter::Kind::Speed, 1.0);
    // The text alone: each side's frame less its empty frame.
    const auto textAlone = [&](const char* label, const char* own, const char* ownEmpty, const char* peer,
                               const char* peerEmpty) {
        const double ownMin = reporter.Min(run(own)) - reporter.Min(run(ownEmpty));
        const double peerMin = reporter.Min(run(peer)) - reporter.Min(run(peerEmpty));
        const double ownMedian = reporter.Median(run(own)) - reporter.Median(run(ownEmpty));
        const double peerMedian = reporter.Median(run(peer)) - reporter.Median(run(peerEmpty));
        // A difference within the noise of the frames is no figure.
        if (ownMin <= 0.0 || peerMin <= 0.0 || ownMedian <= 0.0 || peerMedian <= 0.0) {
            std::printf("  %-44s within the frames' noise (text %.2f / %.2f ms, median)\n", label, ownMedian,
                        peerMedian);
            return;
        }
        std::printf("  %-44s speed  min %5.2f  median %5.2f  (text %.2f / %.2f ms, median)\n", label,
                    peerMin / ownMin, peerMedian / ownMedian, ownMedian, peerMedian);
    };
    textAlone("text alone, threaded vs rebuilt sf::Text", "Frame/zv_threaded", "Frame/zv_threaded_empty",
              "Frame/sfml_rebuilt", "Frame/sfml_empty");
    textAlone("text alone, immediate vs rebuilt sf::Text", "Frame/zv_immediate", "Frame/zv_immediate_empty",
              "Frame/sfml_rebuilt", "Frame/sfml_empty");
    std::printf("  empty frame: engine threaded %.2f, immediate %.2f, SFML %.2f ms (median)\n",
                reporter.Median(run("Frame/zv_threaded_empty")), reporter.Median(run("Frame/zv_immediate_empty")),
                reporter.Median(run("Frame/sfml_empty")));
    // Characters one 16.7 ms frame holds on each side, from the fastest run.
    for (const char* name : {"Frame/zv_threaded", "Frame/zv_immediate", "Frame/sfml", "Frame/sfml_rebuilt"}) {
        const double milliseconds = reporter.Min(run(name));
        if (milliseconds > 0.0) {
            std::printf("  %-44s %8.0f characters per 16.7 ms frame\n", name, kCharacters * 16.7 / milliseconds);
        }
    }
    return 0;
}
