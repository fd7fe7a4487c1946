// Drawing many sprites, engine against SFML 2.5, in real milliseconds per
// frame: N white 32 x 32 sprites of one 32 x 32 RGBA texture made in
// memory, alpha blended, at positions drawn once from std::mt19937 seed 1
// inside a 1280 x 720 window, the same for every side; no swap interval,
// no pacing. Run on Xvfb (Mesa llvmpipe): tools/with-xvfb build/linux/bin/SpriteBench
//
// Engine (OpenGL, 1280 x 720, graphics manager only), threaded and
// immediate: a sprite renderer of 16,384 sprites under the 2D pixel
// projection, sort mode Texture (submission order, as the peers draw),
// flushed every 16,384 requests. A frame: begin, clear, N requests, flush,
// end, present, then glFinish on the context's thread (threaded: a last
// recorded command, then a wait until the rendering thread is idle).
// SFML: one sf::VertexArray of sf::Quads refilled from the positions each
// frame and drawn in one call; and N sf::Sprite made once, drawn one by one.
// A frame: clear, draw, display, glFinish.
//
// Printed per N and engine mode: peer ms/frame / engine ms/frame (higher is
// better) for each peer, and sprites per 16.7 ms frame for every side.

#include "Base/RefPtr.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "Graphics/Bitmap.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/BitmapPainter.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderState.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingCommand.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SpriteRenderer.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture2D.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The GLX calls, declared here: X11's macros would clash with both
// libraries' names.
extern "C" {
struct _XDisplay;
struct __GLXcontextRec;
_XDisplay* glXGetCurrentDisplay();
unsigned long glXGetCurrentDrawable();
__GLXcontextRec* glXGetCurrentContext();
int glXMakeCurrent(_XDisplay* display, unsigned long drawable, __GLXcontextRec* context);
}

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSide = 32;
constexpr int kCapacity = 16384;
constexpr int kCounts[] = {10000, 50000};
constexpr double kFrameMs = 16.7;

const std::vector<sf::Vector2f>& Positions()
{
    static const std::vector<sf::Vector2f> positions = [] {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> x(0.0f, float(kWidth - kSide));
        std::uniform_real_distribution<float> y(0.0f, float(kHeight - kSide));
        std::vector<sf::Vector2f> all(50000);
        for (sf::Vector2f& p : all) {
            p.x = x(random);
            p.y = y(random);
        }
        return all;
    }();
    return positions;
}

// The engine's GL context on this thread, made current again after SFML
// took the thread's context.
struct GlxBinding
{
    _XDisplay* display = nullptr;
    unsigned long drawable = 0;
    __GLXcontextRec* context = nullptr;

    void Capture()
    {
        display = glXGetCurrentDisplay();
        drawable = glXGetCurrentDrawable();
        context = glXGetCurrentContext();
    }
    void Restore() const
    {
        if (context != nullptr && glXGetCurrentContext() != context) {
            glXMakeCurrent(display, drawable, context);
        }
    }
};

class FinishCommand : public zv::RenderingCommand
{
public:
    void Execute() override { glFinish(); }
};

struct Engine
{
    explicit Engine(zv::GraphicsRenderingType type)
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "SpriteBench";
        settings.mainWindowSize = zv::Size(kWidth, kHeight);
        settings.mainBackBufferSize = zv::Size(kWidth, kHeight);
        settings.graphicsAPI = zv::GraphicsAPI::OpenGL;
        settings.renderingType = type;
        engine.Attach(zv::EngineManager::Create(settings), false);
        engine->InitializeGraphicsManager();
        graphics = engine->GetGraphicsManager();
        if (!graphics->IsThreaded()) {
            binding.Capture();
        }

        // Each engine's own: the default manager is the first one made.
        texture = zv::NewObject<zv::Texture2D>();
        texture->Initialize(graphics, zv::Size(kSide, kSide), zv::TextureFormat::R8G8B8A8, 1);
        {
            zv::BitmapPainter painter(texture->Lock());
            painter.Clear(zv::Color(255, 255, 255, 255));
        }
        texture->Unlock();

        sprites = zv::SpriteRenderer::Create(graphics, kCapacity);
        zv::GraphicsContext* context = graphics->GetGraphicsContext();
        BeginFrame();
        context->Set2DRenderingMode(-1.0f, 1.0f);
        sprites->SetViewProjMatrix(zv::Matrix::Identity, context->GetProjection());
        sprites->SetViewPixelSize(zv::Size(kWidth, kHeight));
        sprites->SetSortMode(zv::SpriteSortMode::Texture, zv::SpriteSortDepthBasis::PositionZ);
        blend.AlphaBlendEnabled = true;
        blend.SourceBlend = zv::BlendFactor::SourceAlpha;
        blend.DestinationBlend = zv::BlendFactor::InverseSourceAlpha;
        blend.Culling = zv::CullingMode::None;
        EndFrame();
    }

    void BeginFrame()
    {
        binding.Restore();
        zv::Details::Renderer* renderer = graphics->GetRenderer();
        zv::SwapChain* swapChain = graphics->GetMainSwapChain();
        renderer->Begin();
        renderer->SetRenderTarget(0, swapChain->GetBackBuffer());
        renderer->SetDepthBuffer(swapChain->GetBackBufferDepth());
        renderer->Clear(zv::ClearFlags::All, zv::ColorF(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }

    void EndFrame()
    {
        graphics->SwitchActiveContext(nullptr);
        graphics->GetRenderer()->End();
        if (graphics->IsThreaded()) {
            graphics->GetPrimaryRenderingCommandList()->AddCommand<FinishCommand>();
            graphics->GetMainSwapChain()->Present();
            zv::RenderingThread* thread = graphics->GetRenderingThread();
            thread->WaitIdle();
            thread->RethrowFailure();
        } else {
            graphics->GetMainSwapChain()->Present();
            glFinish();
        }
    }

    void Frame(int count)
    {
        BeginFrame();
        const std::vector<sf::Vector2f>& positions = Positions();
        const zv::Vector3 center;
        const zv::Vector2 size{float(kSide), float(kSide)};
        const zv::RectF source{0.0f, 0.0f, float(kSide), float(kSide)};
        const zv::ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            if (i % kCapacity == 0) {
                if (i > 0) {
                    sprites->Flush();
                }
                sprites->SetRenderState(blend);
            }
            const sf::Vector2f& p = positions[size_t(i)];
            sprites->DrawRequest2D(zv::Vector3(p.x, p.y, 0.0f), center, size, texture.Get(), source, white);
        }
        sprites->Flush();
        EndFrame();
    }

    zv::RefPtr<zv::EngineManager> engine;
    zv::GraphicsManager* graphics = nullptr;
    zv::RefPtr<zv::Texture2D> texture;
    zv::RefPtr<zv::SpriteRenderer> sprites;
    zv::RenderState blend;
    GlxBinding binding;
};

struct Peer
{
    Peer() : window(sf::VideoMode(kWidth, kHeight), "SpriteBench SFML")
    {
        window.setVerticalSyncEnabled(false);
        window.setFramerateLimit(0);
        sf::Image image;
        image.create(kSide, kSide, sf::Color::White);
        texture.loadFromImage(image);
        quads.setPrimitiveType(sf::Quads);
        for (const sf::Vector2f& p : Positions()) {
            sf::Sprite sprite(texture);
            sprite.setPosition(p);
            sprites.push_back(sprite);
        }
    }

    void Activate()
    {
        // The engine's context may be current on this thread behind SFML's
        // back.
        window.setActive(false);
        window.setActive(true);
    }

    void FrameVertexArray(int count)
    {
        Activate();
        window.clear(sf::Color::Black);
        quads.resize(size_t(count) * 4);
        const std::vector<sf::Vector2f>& positions = Positions();
        const float side = float(kSide);
        for (int i = 0; i < count; ++i) {
            const sf::Vector2f& p = positions[size_t(i)];
            sf::Vertex* quad = &quads[size_t(i) * 4];
            quad[0] = sf::Vertex(p, sf::Color::White, sf::Vector2f(0, 0));
            quad[1] = sf::Vertex(sf::Vector2f(p.x + side, p.y), sf::Color::White, sf::Vector2f(side, 0));
            quad[2] = sf::Vertex(sf::Vector2f(p.x + side, p.y + side), sf::Color::White, sf::Vector2f(side, side));
            quad[3] = sf::Vertex(sf::Vector2f(p.x, p.y + side), sf::Color::White, sf::Vector2f(0, side));
        }
        window.draw(quads, sf::RenderStates(sf::BlendAlpha, sf::Transform::Identity, &texture, nullptr));
        window.display();
        glFinish();
    }

    void FrameSprites(int count)
    {
        Activate();
        window.clear(sf::Color::Black);
        for (int i = 0; i < count; ++i) {
            window.draw(sprites[size_t(i)]);
        }
        window.display();
        glFinish();
    }

    sf::RenderWindow window;
    sf::Texture texture;
    sf::VertexArray quads;
    std::vector<sf::Sprite> sprites;
};

// The platform layer has one window system per process: one engine at a
// time, the other mode's closed first.
std::unique_ptr<Engine> gEngine;
zv::GraphicsRenderingType gEngineType;
std::unique_ptr<Peer> gPeer;

Engine& EngineOf(zv::GraphicsRenderingType type)
{
    if (!gEngine || gEngineType != type) {
        gEngine.reset();
        gEngine = std::make_unique<Engine>(type);
        gEngineType = type;
    }
    return *gEngine;
}

std::string Name(const char* side, int count)
{
    return std::string(side) + "/" + std::to_string(count);
}

// The name the library reports a real-time benchmark under.
std::string RunName(const char* side, int count)
{
    return Name(side, count) + "/real_time";
}

void Register(const std::string& name, void (*frame)(int), int count)
{
    benchmark::RegisterBenchmark(name.c_str(), [frame, count](benchmark::State& state) {
        frame(count);
        for (auto _ : state) {
            frame(count);
        }
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

void PrintSpritesPerFrame(const RatioReporter& reporter, const std::string& name, int count)
{
    const double ms = reporter.Median(name);
    if (ms <= 0.0) {
        std::printf("  %-44s not run\n", name.c_str());
        return;
    }
    std::printf("  %-44s %8.0f sprites per %.1f ms frame (median %.2f ms/frame)\n", name.c_str(),
                count * kFrameMs / ms, kFrameMs, ms);
}

}  // namespace

int main(int argc, char** argv)
{
    // Mesa: no waiting for a vertical blank on either side.
    setenv("vblank_mode", "0", 1);
    gPeer = std::make_unique<Peer>();

    // Grouped by side rather than interleaved, so that each engine mode
    // starts once.
    for (int count : kCounts) {
        Register(Name("sfml/VertexArray", count), [](int n) { gPeer->FrameVertexArray(n); }, count);
        Register(Name("sfml/Sprites", count), [](int n) { gPeer->FrameSprites(n); }, count);
    }
    for (int count : kCounts) {
        Register(Name("zv/Immediate", count),
                 [](int n) { EngineOf(zv::GraphicsRenderingType::Immediate).Frame(n); }, count);
    }
    for (int count : kCounts) {
        Register(Name("zv/Threaded", count),
                 [](int n) { EngineOf(zv::GraphicsRenderingType::Threaded).Frame(n); }, count);
    }
    std::vector<char*> args(argv, argv + argc);
    static char noInterleaving[] = "--benchmark_enable_random_interleaving=false";
    args.push_back(noInterleaving);
    RatioReporter reporter;
    if (!RatioReporter::RunAll(static_cast<int>(args.size()), args.data(), reporter, 5)) {
        return 1;
    }
    std::printf("Ratio = peer ms/frame / engine ms/frame (higher is better):\n");
    for (int count : kCounts) {
        for (const char* mode : {"zv/Immediate", "zv/Threaded"}) {
            for (const char* peer : {"sfml/VertexArray", "sfml/Sprites"}) {
                const std::string label = std::string(mode) + " vs " + peer + " N=" + std::to_string(count);
                reporter.PrintRatio(label, RunName(mode, count), RunName(peer, count), RatioReporter::Kind::Speed,
                                    0.0);
            }
        }
    }
    std::printf("Sprites per %.1f ms frame:\n", kFrameMs);
    for (int count : kCounts) {
        for (const char* side : {"zv/Immediate", "zv/Threaded", "sfml/VertexArray", "sfml/Sprites"}) {
            PrintSpritesPerFrame(reporter, RunName(side, count), count);
        }
    }
    gEngine.reset();
    gPeer.reset();
    return 0;
}
