// The cost of an engine frame over the bare minimum a game needs from the
// window system: 1000 engine frames at 640 x 480 (window events, input,
// clear, the main viewport, present) in each rendering mode, against a plain
// SDL2 + OpenGL loop that drains the events, clears and swaps. Neither side
// paces: the engine's frame clock never sleeps and swap intervals are 0.
// A threaded engine frame waits for the rendering thread to finish the last
// one, so each timed frame draws.
// Printed as engine time / bare time (lower is better) and as the extra time
// per frame in shares of a 16.7 ms frame. Run under tools/with-xvfb.

#include "Base/RefPtr.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "Game/IFrameClock.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingThread.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 1000;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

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
    settings.mainWindowTitle = "Frame bench";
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
    for (auto _ : state) {
        if (thread != nullptr) {
            thread->WaitIdle();
        }
        engine->UpdateFrame();
    }
    if (thread != nullptr) {
        thread->WaitIdle();
    }
}

void BareFrames(benchmark::State& state)
{
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("Frame bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        state.SkipWithError(SDL_GetError());
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return;
    }
    SDL_GL_SetSwapInterval(0);
    auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    };
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

BENCHMARK_CAPTURE(EngineFrames, Immediate, zv::GraphicsRenderingType::Immediate)
    ->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineFrames, Threaded, zv::GraphicsRenderingType::Threaded)
    ->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BareFrames)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void PrintExtra(const RatioReporter& reporter, const char* label, const std::string& engine)
{
    const double engineMs = reporter.Median(engine);
    const double bareMs = reporter.Median("BareFrames/iterations:1000");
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
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter, 5)) {
        return 1;
    }
    std::printf("\nEngine frame time / bare SDL2 + OpenGL frame time (below 1 is faster):\n");
    const char* immediate = "EngineFrames/Immediate/iterations:1000";
    const char* threaded = "EngineFrames/Threaded/iterations:1000";
    reporter.PrintRatio("immediate", immediate, "BareFrames/iterations:1000", RatioReporter::Kind::Time, 0.0);
    reporter.PrintRatio("threaded", threaded, "BareFrames/iterations:1000", RatioReporter::Kind::Time, 0.0);
    std::printf("Extra time of an engine frame (median):\n");
    PrintExtra(reporter, "immediate", immediate);
    PrintExtra(reporter, "threaded", threaded);
    return 0;
}
