// The cost of an empty frame over what a game needs from the window
// system, at 640 x 480, in real milliseconds per presented frame:
// - the engine through its C interface, as an application runs it:
//   ZVEngine_Initialize with the defaults (threaded rendering, the scene
//   graphs, the user interface, the diagnostics), then ZVEngine_UpdateFrame
//   until the next frame reached the window;
// - the engine's own frame with the graphics manager alone (window events,
//   input, clear, the main viewport, present) in each rendering mode;
// - SFML's: an sf::RenderWindow that drains its events, clears and
//   displays;
// - a bare SDL2 + OpenGL loop that drains the events, clears and swaps.
// Nobody paces: the engine's frame clock never sleeps, swap intervals are
// 0. Every side clears to white, the engine's default background, and ends
// each frame alike: glFinish in the presenting context right after its
// swap. A timed side's window is raised first, as an obscured window costs
// the server less. After its timed frames each side's window is painted
// over and must show white again after a few more of its frames, so a side
// whose frames never reach its window fails the run.
// Printed as engine time / other time (lower is better) and as the extra
// time per frame in shares of a 16.7 ms frame. Run under tools/with-xvfb.

#include "Base/RefPtr.h"
#include "CApiFrames.h"
#include "EngineWindow.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "Game/IFrameClock.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingThread.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 1000;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kBareGoal = 2.0;
constexpr int kCheckFrames = 3;

// Set when a side's window did not show its frames.
bool gPicturesFailed = false;

// A window's picture after `frames`, against the white every side clears to.
void CheckPresented(const char* side, unsigned long window, const std::function<void()>& frames)
{
    const std::vector<uint8_t> rgb = bench::PresentedPicture(window, kWidth, kHeight, frames);
    if (rgb.size() != size_t(kWidth) * kHeight * 3) {
        std::printf("  %s: its window cannot be read\n", side);
        gPicturesFailed = true;
        return;
    }
    int differing = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (rgb[i] != 255 || rgb[i + 1] != 255 || rgb[i + 2] != 255) {
            ++differing;
        }
    }
    if (differing != 0) {
        std::printf("  %s: its frames did NOT reach its window (%d of %d pixels not white)\n", side, differing,
                    kWidth * kHeight);
        gPicturesFailed = true;
    }
}

// Every swap through SDL ends with glFinish while set; SFML's side does the
// same after its display.
struct FinishedPresents
{
    FinishedPresents() { capiframes::FinishPresents() = true; }
    ~FinishedPresents() { capiframes::FinishPresents() = false; }
};

// Real time, but pacing never sleeps.
class UnpacedClock : public zv::IFrameClock
{
public:
    uint64_t GetTickCount() override
    {
        using namespace std::chrono;
        return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep(uint32_t) override {}
};

void EngineFrames(benchmark::State& state, zv::GraphicsRenderingType renderingType)
{
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.mainWindowTitle = "Frame bench engine";
    settings.mainWindowSize = zv::Size(kWidth, kHeight);
    settings.mainBackBufferSize = zv::Size(kWidth, kHeight);
    settings.graphicsAPI = zv::GraphicsAPI::OpenGL;
    settings.renderingType = renderingType;
    UnpacedClock clock;
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(settings, &clock), false);
    engine->InitializeGraphicsManager();
    for (int i = 0; i < 10; ++i) {
        engine->UpdateFrame();
    }
    // A threaded frame is skipped while the rendering thread still works on
    // the last one; waiting for it makes every timed frame a drawn one.
    zv::RenderingThread* thread = engine->GetGraphicsManager()->GetRenderingThread();
    auto frame = [&] {
        if (thread != nullptr) {
            thread->WaitIdle();
        }
        engine->UpdateFrame();
    };
    auto finish = [&] {
        if (thread != nullptr) {
            thread->WaitIdle();
        }
    };
    const unsigned long window = bench::ShownSdlWindowTitled("Frame bench engine");
    bench::RaiseWindow(window);
    FinishedPresents finished;
    for (auto _ : state) {
        frame();
    }
    finish();
    CheckPresented(renderingType == zv::GraphicsRenderingType::Threaded ? "graphics-only threaded"
                                                                        : "graphics-only immediate",
                   window, [&] {
                       for (int i = 0; i < kCheckFrames; ++i) {
                           frame();
                       }
                       finish();
                   });
}

// The exported engine: one per process, started at the first run.
struct CApiEngine
{
    CApiEngine()
    {
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        if (ZVEngine_Initialize() != ZV_OK) {
            const char* message = "";
            ZVError_GetLastErrorMessage(&message);
            std::fprintf(stderr, "FrameBench: the engine did not start: %s\n", message);
            std::exit(1);
        }
        Frames(10);
        // Made first, so the only window of the process.
        window = bench::ShownSdlWindow(nullptr);
    }
    ~CApiEngine() { ZVEngine_Terminate(); }

    void Frames(int count)
    {
        capiframes::SetUnpaced(true);
        for (int i = 0; i < count; ++i) {
            capiframes::PresentOneFrame();
        }
        capiframes::SetUnpaced(false);
    }

    unsigned long window = 0;
};

std::unique_ptr<CApiEngine> gCApi;

CApiEngine& CApi()
{
    if (!gCApi) {
        gCApi = std::make_unique<CApiEngine>();
    }
    return *gCApi;
}

void CApiFrames(benchmark::State& state)
{
    CApiEngine& engine = CApi();
    bench::RaiseWindow(engine.window);
    {
        FinishedPresents finished;
        capiframes::SetUnpaced(true);
        for (auto _ : state) {
            capiframes::PresentOneFrame();
        }
        capiframes::SetUnpaced(false);
    }
    CheckPresented("exported engine", engine.window, [&] { engine.Frames(kCheckFrames); });
}

struct SfmlWindow
{
    SfmlWindow() : window(sf::VideoMode(kWidth, kHeight), "Frame bench SFML")
    {
        // Beside the engine's window, which the screen check reads.
        window.setPosition(sf::Vector2i(0, 0));
        window.setVerticalSyncEnabled(false);
        window.setFramerateLimit(0);
    }
    void Frame()
    {
        sf::Event event;
        while (window.pollEvent(event)) {
        }
        window.clear(sf::Color::White);
        window.display();
        glFinish();
    }
    // SFML remembers which of its contexts it made current on a thread and
    // skips making it current again; an SDL context made current between
    // two of its frames goes unnoticed, and its clear and display then reach
    // no window at all. So it makes its context current at the start of its
    // frames and releases it at the end, leaving the thread as it found it.
    void Begin() { window.setActive(true); }
    void End() { window.setActive(false); }
    unsigned long XWindow() const { return static_cast<unsigned long>(window.getSystemHandle()); }
    sf::RenderWindow window;
};

std::unique_ptr<SfmlWindow> gSfml;

void SfmlFrames(benchmark::State& state)
{
    if (!gSfml) {
        gSfml = std::make_unique<SfmlWindow>();
    }
    bench::RaiseWindow(gSfml->XWindow());
    gSfml->Begin();
    for (int i = 0; i < 10; ++i) {
        gSfml->Frame();
    }
    for (auto _ : state) {
        gSfml->Frame();
    }
    CheckPresented("SFML", gSfml->XWindow(), [] {
        for (int i = 0; i < kCheckFrames; ++i) {
            gSfml->Frame();
        }
    });
    gSfml->End();
}

void BareFrames(benchmark::State& state)
{
    // The subsystem is counted, so the exported engine's SDL stays up.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("Frame bench bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        state.SkipWithError(SDL_GetError());
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_SetSwapInterval(0);
    auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    };
    const unsigned long xWindow = bench::SdlX11Window(window);
    bench::RaiseWindow(xWindow);
    FinishedPresents finished;
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
    CheckPresented("bare SDL2 + OpenGL", xWindow, [&] {
        for (int i = 0; i < kCheckFrames; ++i) {
            frame();
        }
    });
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Both empty frames show the background alone.
bool CheckPictures()
{
    CApi().Frames(3);
    const std::vector<uint8_t> engine = bench::GrabEngineWindow(kWidth, kHeight);
    if (!gSfml) {
        gSfml = std::make_unique<SfmlWindow>();
    }
    gSfml->Begin();
    gSfml->window.clear(sf::Color::White);
    sf::Texture copy;
    copy.create(kWidth, kHeight);
    copy.update(gSfml->window);
    gSfml->window.display();
    gSfml->End();
    const sf::Image image = copy.copyToImage();
    if (engine.size() != size_t(kWidth) * kHeight * 3) {
        std::printf("  picture of the empty frame: the screen cannot be read\n");
        return false;
    }
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* own = &engine[(size_t(y) * kWidth + size_t(x)) * 3];
            const sf::Color peer = image.getPixel(unsigned(x), unsigned(y));
            if (own[0] != peer.r || own[1] != peer.g || own[2] != peer.b) {
                ++differing;
            }
        }
    }
    std::printf("  picture of the empty frame %s (%d of %d pixels differ)\n",
                differing == 0 ? "as SFML's" : "DIFFERS", differing, kWidth * kHeight);
    return differing == 0;
}

BENCHMARK(CApiFrames)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SfmlFrames)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(EngineFrames, Immediate, zv::GraphicsRenderingType::Immediate)
    ->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(EngineFrames, Threaded, zv::GraphicsRenderingType::Threaded)
    ->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareFrames)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr const char* kCApi = "CApiFrames/iterations:1000/real_time";
constexpr const char* kSfml = "SfmlFrames/iterations:1000/real_time";
constexpr const char* kBare = "BareFrames/iterations:1000/real_time";
constexpr const char* kImmediate = "EngineFrames/Immediate/iterations:1000/real_time";
constexpr const char* kThreaded = "EngineFrames/Threaded/iterations:1000/real_time";

void PrintExtra(const RatioReporter& reporter, const char* label, const char* engine)
{
    const double engineMs = reporter.Median(engine);
    const double bareMs = reporter.Median(kBare);
    if (engineMs <= 0.0 || bareMs <= 0.0) {
        std::printf("  %-44s not run\n", label);
        return;
    }
    std::printf("  %-44s %.3f ms per frame, %.1f%% of a 16.7 ms frame\n", label, engineMs - bareMs,
                100.0 * (engineMs - bareMs) / kFrameBudgetMs);
}

}  // namespace

int main(int argc, char** argv)
{
    // Mesa: no waiting for a vertical blank, and a fixed number of
    // rasterising threads, so that other work on a shared machine slows
    // every side alike.
    setenv("vblank_mode", "0", 1);
    setenv("LP_NUM_THREADS", "4", 0);
    std::printf("Picture:\n");
    const bool samePicture = CheckPictures();
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter, 5)) {
        return 1;
    }
    std::printf("\nEmpty frame, engine time / other time (below 1 is faster):\n");
    reporter.PrintRatio("exported engine vs bare SDL2 + OpenGL", kCApi, kBare, RatioReporter::Kind::Time, kBareGoal);
    reporter.PrintRatio("exported engine vs SFML", kCApi, kSfml, RatioReporter::Kind::Time, 0.0);
    reporter.PrintRatio("graphics-only immediate vs bare", kImmediate, kBare, RatioReporter::Kind::Time, 0.0);
    reporter.PrintRatio("graphics-only threaded vs bare", kThreaded, kBare, RatioReporter::Kind::Time, 0.0);
    reporter.PrintRatio("SFML vs bare", kSfml, kBare, RatioReporter::Kind::Time, 0.0);
    std::printf("Extra time of an engine frame over the bare one (median):\n");
    PrintExtra(reporter, "exported engine", kCApi);
    PrintExtra(reporter, "graphics-only immediate", kImmediate);
    PrintExtra(reporter, "graphics-only threaded", kThreaded);
    gSfml.reset();
    gCApi.reset();
    if (!samePicture) {
        std::printf("The pictures differ: the ratios compare different work.\n");
        return 1;
    }
    if (gPicturesFailed) {
        std::printf("A side's frames did not reach its window: the ratios compare different work.\n");
        return 1;
    }
    return 0;
}

// Last in the file: X11's macros clash with SFML's and the engine's names.
#define BENCH_ENGINE_WINDOW_DEFINITIONS
#include "EngineWindow.h"
