// Drawing many sprites, engine against SFML 2.5, in real milliseconds per
// presented frame: N sprites of one 32 x 32 RGBA texture (a gradient with a
// translucent rim), alpha blended over white, at whole-pixel positions drawn
// once from std::mt19937 seed 1 inside the 640 x 480 window of the engine's
// default start-up, the same for every side; no swap interval, no pacing.
// Run on Xvfb (Mesa llvmpipe): tools/with-xvfb build/linux-release/bin/SpriteBench
//
// Engine through the C interface, as an application draws: ZVEngine_Initialize
// with the defaults (threaded rendering), a texture from a PNG file and N
// ZVSprite2D in the default 2D scene, one ZVSceneNode_SetPosition each;
// a frame is ZVEngine_UpdateFrame until the next frame reached the window.
// Engine's own batched sprite renderer, threaded and immediate (graphics
// manager only): a renderer of 16,384 sprites under the 2D pixel
// projection, sort mode Texture (submission order, as the peers draw),
// flushed every 16,384 requests; begin, clear, N requests, flush, end,
// present, then glFinish on the context's thread (threaded: a last
// recorded command, then a wait until the rendering thread is idle).
// SFML: one sf::VertexArray of sf::Quads refilled from the positions each
// frame and drawn in one call; and N sf::Sprite made once, drawn one by
// one. A frame: clear, draw, display, glFinish.
//
// Before timing, the picture of each engine side is compared with SFML's
// pixel by pixel. Resident memory is measured in processes of their own
// (this program with --resident): after start-up and three frames, and
// again after N sprites were made and three more frames were presented;
// --no-resident leaves that out.

#include "Base/RefPtr.h"
#include "CApiFrames.h"
#include "EngineWindow.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/ColorF.h"
#include "Graphics/DepthBuffer.h"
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
#include "ResidentMemory.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSide = 32;
constexpr int kCapacity = 16384;
constexpr int kCounts[] = {1000, 10000, 50000};
constexpr int kCheckCount = 1000;
constexpr double kFrameMs = 16.7;
constexpr double kResidentGoalKb = 1.5;

const std::vector<sf::Vector2f>& Positions()
{
    static const std::vector<sf::Vector2f> positions = [] {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> x(0, kWidth - kSide);
        std::uniform_int_distribution<int> y(0, kHeight - kSide);
        std::vector<sf::Vector2f> all(50000);
        for (sf::Vector2f& p : all) {
            p.x = float(x(random));
            p.y = float(y(random));
        }
        return all;
    }();
    return positions;
}

// Every texel differs from its neighbours, and the rim is translucent, so
// a shifted texel or a blend that differs shows in the picture.
const sf::Image& TextureImage()
{
    static const sf::Image image = [] {
        sf::Image made;
        made.create(kSide, kSide);
        for (unsigned y = 0; y < kSide; ++y) {
            for (unsigned x = 0; x < kSide; ++x) {
                const bool rim = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
                made.setPixel(x, y, sf::Color(sf::Uint8(x * 8), sf::Uint8(y * 8), sf::Uint8(255 - x * 4),
                                              rim ? 160 : 255));
            }
        }
        return made;
    }();
    return image;
}

// The texture as a PNG file, for the sides that load one; the children of
// a run read the parent's.
std::string gTexturePath;

const std::string& TexturePath()
{
    return gTexturePath;
}

void WriteTextureFile()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zvspritebench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    gTexturePath = (folder / "sprite.png").string();
    if (!TextureImage().saveToFile(gTexturePath)) {
        std::fprintf(stderr, "SpriteBench: cannot write %s\n", gTexturePath.c_str());
        std::exit(1);
    }
}

void RemoveTextureFile()
{
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(TexturePath()).parent_path(), error);
}

// A picture as rows of RGB from the top.
struct Picture
{
    std::vector<uint8_t> rgb;

    uint8_t* At(int x, int y) { return &rgb[(size_t(y) * kWidth + size_t(x)) * 3]; }
};

// The first differing pixels and how many differ.
bool SamePicture(const char* what, Picture& own, Picture& reference)
{
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* a = own.At(x, y);
            const uint8_t* b = reference.At(x, y);
            if (std::memcmp(a, b, 3) != 0 && ++differing <= 3) {
                std::printf("  %s: pixel %d,%d is %d %d %d, SFML's %d %d %d\n", what, x, y, a[0], a[1], a[2], b[0],
                            b[1], b[2]);
            }
        }
    }
    std::printf("  picture %-36s %s (%d of %d pixels differ)\n", what, differing == 0 ? "as SFML's" : "DIFFERS",
                differing, kWidth * kHeight);
    if (differing != 0 && std::getenv("SPRITEBENCH_PICTURES") != nullptr) {
        // Both pictures, for a look.
        for (int side = 0; side < 2; ++side) {
            Picture& picture = side == 0 ? own : reference;
            sf::Image image;
            image.create(kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const uint8_t* p = picture.At(x, y);
                    image.setPixel(unsigned(x), unsigned(y), sf::Color(p[0], p[1], p[2]));
                }
            }
            std::string name = std::string(std::getenv("SPRITEBENCH_PICTURES")) + "/" + what + (side == 0 ? ".png" : "-sfml.png");
            image.saveToFile(name);
        }
    }
    return differing == 0;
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

// The engine's own sprite renderer over a graphics manager of its own.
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
            zv::Bitmap* bitmap = texture->Lock();
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const sf::Color c = TextureImage().getPixel(unsigned(x), unsigned(y));
                    bitmap->SetPixel(x, y, zv::Color(c.r, c.g, c.b, c.a));
                }
            }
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
        renderer->SetViewport(zv::Rect(0, 0, kWidth, kHeight));
        renderer->Clear(zv::ClearFlags::All, zv::ColorF(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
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

    void Draw(int count)
    {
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
    }

    void Frame(int count)
    {
        BeginFrame();
        Draw(count);
        EndFrame();
    }

    // One frame's back buffer, read back before it is presented.
    Picture Capture(int count)
    {
        BeginFrame();
        Draw(count);
        graphics->SwitchActiveContext(nullptr);
        graphics->GetRenderer()->End();
        zv::RenderTarget* back = graphics->GetMainSwapChain()->GetBackBuffer();
        zv::Bitmap* bitmap = back->Lock();
        const bool bgr = bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8A8 ||
                         bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8X8;
        const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
        Picture picture;
        picture.rgb.resize(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            const int row = bitmap->IsUpFlow() ? kHeight - 1 - y : y;
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = bytes + (size_t(row) * kWidth + size_t(x)) * 4;
                uint8_t* out = picture.At(x, y);
                out[0] = bgr ? p[2] : p[0];
                out[1] = p[1];
                out[2] = bgr ? p[0] : p[2];
            }
        }
        back->Unlock();
        graphics->GetMainSwapChain()->Present();
        return picture;
    }

    zv::RefPtr<zv::EngineManager> engine;
    zv::GraphicsManager* graphics = nullptr;
    zv::RefPtr<zv::Texture2D> texture;
    zv::RefPtr<zv::SpriteRenderer> sprites;
    zv::RenderState blend;
    GlxBinding binding;
};

// The engine as an application sees it, through the exported functions.
// One per process: the exported layer keeps one engine.
struct CApiEngine
{
    CApiEngine()
    {
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        if (ZVEngine_Initialize() != ZV_OK || ZVTexture2D_CreateFromFile(TexturePath().c_str(), &texture) != ZV_OK) {
            const char* message = "";
            ZVError_GetLastErrorMessage(&message);
            std::fprintf(stderr, "SpriteBench: the engine did not start: %s\n", message);
            std::exit(1);
        }
        capiframes::SetUnpaced(true);
        Frames(3);
        capiframes::SetUnpaced(false);
    }
    ~CApiEngine()
    {
        SetCount(0);
        ZVObject_Release(texture);
        ZVEngine_Terminate();
    }

    void SetCount(int count)
    {
        if (count == int(sprites.size())) {
            return;
        }
        for (ZVHandle sprite : sprites) {
            ZVObject_Release(sprite);
        }
        sprites.clear();
        const std::vector<sf::Vector2f>& positions = Positions();
        for (int i = 0; i < count; ++i) {
            ZVHandle sprite = 0;
            if (ZVSprite2D_CreateFromTexture(texture, &sprite) != ZV_OK) {
                std::fprintf(stderr, "SpriteBench: sprite %d was not made\n", i);
                std::exit(1);
            }
            const ZVVector3 position = {positions[size_t(i)].x, positions[size_t(i)].y, 0.0f};
            ZVSceneNode_SetPosition(sprite, &position);
            sprites.push_back(sprite);
        }
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            capiframes::PresentOneFrame();
        }
    }

    ZVHandle texture = 0;
    std::vector<ZVHandle> sprites;
};

// The exported engine's window as the X server shows it: the shown SDL
// window that the engine of its own did not make.
Picture GrabScreen()
{
    Picture picture;
    picture.rgb = bench::GrabEngineWindow(kWidth, kHeight, "SpriteBench");
    return picture;
}

struct Peer
{
    Peer() : window(sf::VideoMode(kWidth, kHeight), "SpriteBench SFML")
    {
        // Beside the engine's windows, so that the screen shows both.
        window.setPosition(sf::Vector2i(kWidth, 0));
        window.setVerticalSyncEnabled(false);
        window.setFramerateLimit(0);
        if (!texture.loadFromFile(TexturePath())) {
            std::fprintf(stderr, "SpriteBench: SFML cannot load the texture\n");
            std::exit(1);
        }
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

    void DrawVertexArray(int count)
    {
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
    }

    void FrameVertexArray(int count)
    {
        Activate();
        window.clear(sf::Color::White);
        DrawVertexArray(count);
        window.display();
        glFinish();
    }

    void FrameSprites(int count)
    {
        Activate();
        window.clear(sf::Color::White);
        for (int i = 0; i < count; ++i) {
            window.draw(sprites[size_t(i)]);
        }
        window.display();
        glFinish();
    }

    Picture Capture(int count)
    {
        Activate();
        window.clear(sf::Color::White);
        DrawVertexArray(count);
        sf::Texture copy;
        copy.create(kWidth, kHeight);
        copy.update(window);
        window.display();
        const sf::Image image = copy.copyToImage();
        Picture picture;
        picture.rgb.resize(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const sf::Color c = image.getPixel(unsigned(x), unsigned(y));
                uint8_t* out = picture.At(x, y);
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
            }
        }
        return picture;
    }

    sf::RenderWindow window;
    sf::Texture texture;
    sf::VertexArray quads;
    std::vector<sf::Sprite> sprites;
};

// The platform layer has one window system per process: one engine of its
// own at a time, the other mode's closed first.
std::unique_ptr<Engine> gEngine;
zv::GraphicsRenderingType gEngineType;
std::unique_ptr<Peer> gPeer;
std::unique_ptr<CApiEngine> gCApi;

Engine& EngineOf(zv::GraphicsRenderingType type)
{
    if (!gEngine || gEngineType != type) {
        gEngine.reset();
        gEngine = std::make_unique<Engine>(type);
        gEngineType = type;
    }
    return *gEngine;
}

CApiEngine& CApi()
{
    if (!gCApi) {
        gCApi = std::make_unique<CApiEngine>();
    }
    return *gCApi;
}

void CApiFrame(int count)
{
    CApiEngine& engine = CApi();
    capiframes::SetUnpaced(true);
    engine.SetCount(count);
    engine.Frames(1);
    capiframes::SetUnpaced(false);
}

bool CheckPictures()
{
    std::printf("Pictures of %d sprites:\n", kCheckCount);
    const Picture reference = gPeer->Capture(kCheckCount);
    bool same = true;
    {
    Picture renderer = EngineOf(zv::GraphicsRenderingType::Immediate).Capture(kCheckCount);
    Picture peer = reference;
    same = SamePicture("of the sprite renderer", renderer, peer) && same;
    }

    CApiEngine& capi = CApi();
    capiframes::SetUnpaced(true);
    capi.SetCount(kCheckCount);
    capi.Frames(3);
    capiframes::SetUnpaced(false);
    Picture own = GrabScreen();
    Picture peer = reference;
    if (own.rgb.empty()) {
        std::printf("  picture of the exported sprites: the screen cannot be read\n");
        same = false;
    } else {
        same = SamePicture("of the exported sprites", own, peer) && same;
    }
    capi.SetCount(0);
    capi.Frames(2);

    return same;
}

using bench::ResidentKb;

// Child process: resident memory after start-up and after N sprites, as
// "before after" in kilobytes.
int MeasureResident(const std::string& side, int count)
{
    long before = 0;
    long after = 0;
    if (side == "capi") {
        CApiEngine engine;
        capiframes::SetUnpaced(true);
        engine.Frames(3);
        before = ResidentKb();
        engine.SetCount(count);
        engine.Frames(3);
        after = ResidentKb();
        capiframes::SetUnpaced(false);
    } else {
        sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "SpriteBench SFML");
        window.setVerticalSyncEnabled(false);
        sf::Texture texture;
        texture.loadFromFile(TexturePath());
        const auto frame = [&](const std::vector<sf::Sprite>& sprites) {
            for (int i = 0; i < 3; ++i) {
                window.clear(sf::Color::White);
                for (const sf::Sprite& sprite : sprites) {
                    window.draw(sprite);
                }
                window.display();
            }
        };
        std::vector<sf::Sprite> sprites;
        frame(sprites);
        before = ResidentKb();
        const std::vector<sf::Vector2f>& positions = Positions();
        for (int i = 0; i < count; ++i) {
            sprites.emplace_back(texture);
            sprites.back().setPosition(positions[size_t(i)]);
        }
        frame(sprites);
        after = ResidentKb();
    }
    std::printf("%ld %ld\n", before, after);
    return 0;
}

struct Resident
{
    std::vector<double> wholeKb;
    std::vector<double> perSpriteKb;
};

// Each side's children in turn, three times.
void MeasureAllResident(std::map<std::string, Resident>* results)
{
    for (int repetition = 0; repetition < 3; ++repetition) {
        for (int count : kCounts) {
            for (const char* side : {"capi", "sfml"}) {
                const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --resident " + side + " " +
                                            std::to_string(count) + " " + TexturePath() + " 2>/dev/null";
                FILE* child = popen(command.c_str(), "r");
                long before = 0;
                long after = 0;
                if (child == nullptr || std::fscanf(child, "%ld %ld", &before, &after) != 2) {
                    std::fprintf(stderr, "SpriteBench: the %s child at %d sprites reported nothing\n", side, count);
                }
                if (child != nullptr) {
                    pclose(child);
                }
                if (after > 0) {
                    Resident& r = (*results)[std::string(side) + "/" + std::to_string(count)];
                    r.wholeKb.push_back(double(after));
                    r.perSpriteKb.push_back(double(after - before) / count);
                }
            }
        }
    }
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
    // Mesa: no waiting for a vertical blank on either side, and a fixed
    // number of rasterising threads, so that other work on a shared
    // machine slows both sides alike.
    setenv("vblank_mode", "0", 1);
    setenv("LP_NUM_THREADS", "4", 0);
    if (argc == 5 && std::strcmp(argv[1], "--resident") == 0) {
        gTexturePath = argv[4];
        return MeasureResident(argv[2], std::atoi(argv[3]));
    }
    // --no-resident: the timing alone.
    bool resident = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-resident") == 0) {
            resident = false;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    WriteTextureFile();
    gPeer = std::make_unique<Peer>();
    const bool samePictures = CheckPictures();

    for (int count : kCounts) {
        Register(Name("sfml/VertexArray", count), [](int n) { gPeer->FrameVertexArray(n); }, count);
        Register(Name("sfml/Sprites", count), [](int n) { gPeer->FrameSprites(n); }, count);
        Register(Name("zv/CApi", count), CApiFrame, count);
        Register(Name("zv/Immediate", count),
                 [](int n) { EngineOf(zv::GraphicsRenderingType::Immediate).Frame(n); }, count);
        Register(Name("zv/Threaded", count),
                 [](int n) { EngineOf(zv::GraphicsRenderingType::Threaded).Frame(n); }, count);
    }
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter, 5)) {
        return 1;
    }
    gEngine.reset();
    std::map<std::string, Resident> residents;
    if (resident) {
        MeasureAllResident(&residents);
    }

    std::printf("Exported sprites, engine ms/frame / peer ms/frame (lower is better):\n");
    for (int count : kCounts) {
        const std::string n = " N=" + std::to_string(count);
        reporter.PrintRatio("zv/CApi vs sfml/Sprites" + n, RunName("zv/CApi", count), RunName("sfml/Sprites", count),
                            RatioReporter::Kind::Time, 1.0);
        reporter.PrintRatio("zv/CApi vs sfml/VertexArray" + n, RunName("zv/CApi", count),
                            RunName("sfml/VertexArray", count), RatioReporter::Kind::Time, 1.5);
    }
    std::printf("Sprite renderer, peer ms/frame / engine ms/frame (higher is better):\n");
    for (int count : kCounts) {
        for (const char* mode : {"zv/Immediate", "zv/Threaded"}) {
            for (const char* peer : {"sfml/VertexArray", "sfml/Sprites"}) {
                const std::string label = std::string(mode) + " vs " + peer + " N=" + std::to_string(count);
                reporter.PrintRatio(label, RunName(mode, count), RunName(peer, count), RatioReporter::Kind::Speed,
                                    0.0);
            }
        }
    }
    std::printf("Resident memory of the whole process, exported sprites / sf::Sprite (lower is better):\n");
    for (int count : kCounts) {
        const Resident& own = residents[Name("capi", count)];
        const Resident& peer = residents[Name("sfml", count)];
        RatioReporter::PrintRatioOf("resident N=" + std::to_string(count), own.wholeKb, peer.wholeKb,
                                    RatioReporter::Kind::Time, 0.0);
    }
    std::printf("Resident memory per sprite in KB (median; goal <= %.1f for the engine):\n", kResidentGoalKb);
    for (int count : kCounts) {
        const double own = RatioReporter::MedianOf(residents[Name("capi", count)].perSpriteKb);
        const double peer = RatioReporter::MedianOf(residents[Name("sfml", count)].perSpriteKb);
        const double whole = RatioReporter::MedianOf(residents[Name("capi", count)].wholeKb);
        std::printf("  N=%-6d exported sprite %6.2f KB, sf::Sprite %6.2f KB (engine process %.0f MB)\n", count, own,
                    peer, whole / 1024.0);
    }
    std::printf("Sprites per %.1f ms frame:\n", kFrameMs);
    for (int count : kCounts) {
        for (const char* side : {"zv/CApi", "zv/Immediate", "zv/Threaded", "sfml/VertexArray", "sfml/Sprites"}) {
            PrintSpritesPerFrame(reporter, RunName(side, count), count);
        }
    }
    gCApi.reset();
    gPeer.reset();
    RemoveTextureFile();
    if (!samePictures) {
        std::printf("The pictures differ: the ratios compare different work.\n");
        return 1;
    }
    return 0;
}

// Last in the file: X11's macros clash with SFML's and the engine's names.
#define BENCH_ENGINE_WINDOW_DEFINITIONS
#include "EngineWindow.h"
