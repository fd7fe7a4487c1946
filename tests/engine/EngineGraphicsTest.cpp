/*
 * Starts a complete engine on each device case and checks what its frames leave in the swap chain
 * and on the screen. The fixture owns a fake clock and the engine; a test moves the clock on, runs
 * UpdateFrame and waits for the rendering thread before it looks at buffers or pixels. Tests that
 * read pixels back skip themselves where the screen cannot be grabbed. The tests at the end take
 * no device parameter and build their own engine, one with default settings and two with a
 * graphics API that the start-up refuses.
 */
#include "Engine/EngineManager.h"

#include "Audio/AudioManager.h"
#include "Base/Exception.h"
#include "ClientScreen.h"
#include "EngineDevices.h"
#include "EngineFrames.h"
#include "FakeFrameClock.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/ColorF.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SwapChain.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformWindow.h"
#include "UI/UIContext.h"
#include "UI/UIElement.h"
#include "UI/UILayoutRoot.h"
#include "UI/UILayoutView.h"
#include "UI/UIMainWindow.h"
#include "UI/UIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

zv::detail::EngineSettings GraphicsSettings(const enginetest::DeviceCase& device)
{
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.mainWindowTitle = "Engine frames";
    settings.mainWindowSize = zv::Size(Width, Height);
    settings.mainBackBufferSize = zv::Size(Width, Height);
    settings.graphicsAPI = device.api;
    settings.renderingType = device.mode;
    return settings;
}

class EngineGraphicsTest : public ::testing::TestWithParam<enginetest::DeviceCase>
{
protected:
    // Attach with false takes over the reference that Create returns instead of adding one. A
    // fatal failure here keeps googletest from running the test body, so the tests may use
    // Graphics() without checking it for null.
    void SetUp() override
    {
        mEngine.Attach(zv::EngineManager::Create(GraphicsSettings(GetParam()), &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, Graphics());
    }

    zv::GraphicsManager* Graphics() const { return mEngine->GetGraphicsManager(); }
    zv::PlatformWindow* Window() const { return mEngine->GetPlatformManager()->GetMainWindow(); }

    // Waits until what the frames handed to the rendering thread is drawn
    // and presented, and lets the window system catch up.
    void Settle() { enginetest::Settle(*mEngine); }

    // Each frame is settled before the next starts, so its pixels are on the screen when the call
    // returns. The clock counts milliseconds. The ASSERT leaves this helper and not the calling
    // test, which goes on with fewer frames and is marked failed.
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            mClock.Advance(16);
            ASSERT_TRUE(mEngine->UpdateFrame());
            Settle();
        }
    }

    // A frame drawn past the engine's own frame, to see that the engine's
    // frames replace it.
    void PresentOneColour(const zv::ColorF& colour)
    {
        zv::Details::Renderer* renderer = Graphics()->GetRenderer();
        zv::SwapChain* swapChain = Graphics()->GetMainSwapChain();
        renderer->Begin();
        renderer->SetRenderTarget(0, swapChain->GetBackBuffer());
        renderer->SetDepthBuffer(swapChain->GetBackBufferDepth());
        renderer->Clear(zv::ClearFlags::All, colour);
        Graphics()->SwitchActiveContext(nullptr);
        renderer->End();
        swapChain->Present();
        Settle();
    }

    // One step of tolerance per channel covers the rounding from float to eight bits: 0.5 times
    // 255 is 127.5 and may arrive as 127 or as 128.
    void ExpectScreen(int x, int y, int r, int g, int b)
    {
        const screentest::Rgb rgb = screentest::GrabClientPixel(Window(), x, y);
        EXPECT_LE(std::abs(rgb.r - r), 1) << rgb.r << " at " << x << "," << y;
        EXPECT_LE(std::abs(rgb.g - g), 1) << rgb.g << " at " << x << "," << y;
        EXPECT_LE(std::abs(rgb.b - b), 1) << rgb.b << " at " << x << "," << y;
    }

    // Builds the event and leaves the window itself at its size. The fields are 16 bits wide, so
    // sizes above 32767 would not survive the cast.
    static zv::PlatformEventArgs SizeEvent(zv::PlatformWindow* window, int width, int height)
    {
        zv::PlatformEventArgs e{};
        e.type = zv::PlatformEventType::WindowSizeChanged;
        e.sender = window;
        e.size.width = static_cast<int16_t>(width);
        e.size.height = static_cast<int16_t>(height);
        return e;
    }

    // Declared before the engine, which is given a pointer to it: members are destroyed in reverse
    // order, so the clock is still there while the engine shuts down.
    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
};

TEST_P(EngineGraphicsTest, StartUpCreatesTheConfiguredDeviceAndFramesDraw)
{
    EXPECT_EQ(GetParam().api, Graphics()->GetGraphicsAPI());
    EXPECT_EQ(GetParam().mode, Graphics()->GetRenderingType());
    EXPECT_EQ(zv::Size(Width, Height), Graphics()->GetMainSwapChain()->GetBackBuffer()->GetSize());
    ASSERT_NE(nullptr, Graphics()->GetFontManager()) << "the fonts start with the graphics";
    EXPECT_NE(nullptr, Graphics()->GetFontManager()->GetDefaultFont());
    RunFrames(3);
    // RunFrames has settled its last frame, so the rendering thread has nothing pending and
    // BeginRendering has no reason to refuse.
    EXPECT_TRUE(mEngine->BeginRendering()) << "an idle device takes the frame";
    mEngine->Render();
    mEngine->EndRendering();
    Settle();
}

TEST_P(EngineGraphicsTest, GrabEngineFramesShowTheViewportsWhite)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    for (int frame = 0; frame < 2; ++frame) {
        PresentOneColour(zv::ColorF(1.0f, 0.5f, 0.25f, 1.0f));
    }
    // Shows that the grab reads what was presented: 1.0, 0.5 and 0.25 times 255 are 255, 127.5 and
    // 63.75. Without this check, the white found later could have been there all along.
    ExpectScreen(Width / 2, Height / 2, 255, 128, 64);
    RunFrames(3);
    // The main viewport's white background, blitted over the whole back
    // buffer.
    for (int y : {1, Height / 4, Height / 2, Height - 2}) {
        // Sixteen points, the outer ones one pixel in from the edge: x takes 1, 213, 320 and 638,
        // where 639 is the last column.
        for (int x : {1, Width / 3, Width / 2, Width - 2}) {
            ExpectScreen(x, y, 255, 255, 255);
        }
    }
}

TEST_P(EngineGraphicsTest, SizeEventResizesTheSwapChainAndStillReachesInput)
{
    zv::SwapChain* swapChain = Graphics()->GetMainSwapChain();
    // Holds a reference of its own. If the old buffer were freed, the new one could be created at
    // the same address and the pointer comparison below would see no change.
    zv::RefPtr<zv::DepthBuffer> before(swapChain->GetBackBufferDepth(), true);
    // False means that the event was not used up: the resize happens on the way and the event
    // still goes on to the input.
    EXPECT_FALSE(mEngine->OnEvent(SizeEvent(Window(), 800, 600)));
    // Direct3D 9 takes the new size at the reset that the next present
    // makes; OpenGL at once.
    RunFrames(2);
    EXPECT_NE(before.Get(), swapChain->GetBackBufferDepth()) << "a new depth buffer";
    EXPECT_EQ(zv::Size(800, 600), swapChain->GetBackBuffer()->GetSize()) << "the back buffer takes the client size";
    EXPECT_EQ(zv::Size(800, 600), swapChain->GetBackBufferDepth()->GetSize());

    zv::RefPtr<zv::DepthBuffer> kept(swapChain->GetBackBufferDepth(), true);
    EXPECT_FALSE(mEngine->OnEvent(SizeEvent(Window(), 0, 0)));
    EXPECT_EQ(kept.Get(), swapChain->GetBackBufferDepth()) << "a minimised window changes nothing";
    RunFrames(2);
}

TEST_P(EngineGraphicsTest, ResizingTheWindowResizesTheSwapChainAndFramesGoOn)
{
    zv::SwapChain* swapChain = Graphics()->GetMainSwapChain();
    zv::RefPtr<zv::DepthBuffer> before(swapChain->GetBackBufferDepth(), true);
    screentest::ResizeClientArea(Window(), 800, 600);
    // The size change arrives with the window system's next events.
    for (int frame = 0; frame < 50 && swapChain->GetBackBufferDepth() == before.Get(); ++frame) {
        // Gives up after 50 frames, so a size change that does not arrive ends in the failed check
        // below and not in an endless loop.
        RunFrames(1);
    }
    EXPECT_NE(before.Get(), swapChain->GetBackBufferDepth());
    RunFrames(3);
}

// After the window grew, the frame fills it: the viewport's white from
// corner to corner, and the user interface laid out and drawn over the new
// size (a blue element at the bottom right). Depth buffer, back buffer and
// both drawing contexts agree on the size.
TEST_P(EngineGraphicsTest, GrabAfterGrowingTheWindowTheFrameFillsIt)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    zv::RefPtr<zv::UIElement> corner(new zv::UIElement(), false);
    corner->Initialize(mEngine->GetUIManager());
    corner->SetSize(zv::SizeF(60, 40));
    // The margin places the element: 740 + 60 is 800 and 560 + 40 is 600, so it ends exactly at
    // the corner of the grown window and lies wholly outside the 640 by 480 that the window starts
    // with.
    corner->SetMargin(zv::ThicknessF(740, 560, 0, 0));
    corner->SetHorizontalAlignment(zv::HorizontalAlignment::Left);
    corner->SetVerticalAlignment(zv::VerticalAlignment::Top);
    corner->SetBackground(zv::RefPtr<zv::Brush>(zv::ColorBrush::Blue, true));
    mEngine->GetUIManager()->GetMainWindow()->GetMainUIContext()->GetMainWindowView()->GetLayoutRoot()->SetContent(
        corner.Get());
    zv::SwapChain* swapChain = Graphics()->GetMainSwapChain();
    screentest::ResizeClientArea(Window(), 800, 600);
    // The size change arrives with the window system's next events.
    for (int frame = 0; frame < 50 && swapChain->GetBackBuffer()->GetSize() != zv::Size(800, 600); ++frame) {
        RunFrames(1);
    }
    ASSERT_EQ(zv::Size(800, 600), swapChain->GetBackBuffer()->GetSize());
    RunFrames(3);
    zv::DepthBuffer* depth = swapChain->GetBackBufferDepth();
    EXPECT_EQ(zv::Size(800, 600), depth->GetSize());
    // The same object, not just an equal size: a context left with the former depth buffer would
    // pair it with a back buffer of another size.
    EXPECT_EQ(depth, Graphics()->GetGraphicsContext()->GetDepthBuffer());
    EXPECT_EQ(depth, Graphics()->GetRenderingContext()->GetDepthBuffer());
    EXPECT_EQ(zv::Rect(0, 0, 800, 600), Graphics()->GetGraphicsContext()->GetViewport());
    EXPECT_EQ(zv::RectF(740, 560, 60, 40), corner->GetGlobalRect());
    for (int y : {1, 300, 598}) {
        for (int x : {1, 400, 798}) {
            // Of the nine points this leaves out (798, 598), which lies in the blue element.
            if (x > 740 && y > 560) {
                continue;
            }
            ExpectScreen(x, y, 255, 255, 255);
        }
    }
    // The element covers x 740 to 799 and y 560 to 599. Two points lie just inside opposite
    // corners, then one left of it and one above it, which pins down the left and top edges.
    ExpectScreen(741, 561, 0, 0, 255);
    ExpectScreen(798, 598, 0, 0, 255);
    ExpectScreen(738, 580, 255, 255, 255);
    ExpectScreen(770, 558, 255, 255, 255);
}

INSTANTIATE_TEST_SUITE_P(Devices, EngineGraphicsTest, ::testing::ValuesIn(enginetest::AllDevices()),
                         enginetest::DeviceName);

TEST(EngineDefaultGraphics, DefaultSettingsStartTheSystemsDeviceAndPresent)
{
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    FakeFrameClock clock;
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(settings, &clock), false);
    engine->Initialize();
    ASSERT_NE(nullptr, engine->GetGraphicsManager());
#if defined(_WIN32)
    EXPECT_EQ(zv::GraphicsAPI::DirectX9, engine->GetGraphicsManager()->GetGraphicsAPI());
#else
    EXPECT_EQ(zv::GraphicsAPI::OpenGL, engine->GetGraphicsManager()->GetGraphicsAPI());
#endif
    for (int frame = 0; frame < 3; ++frame) {
        clock.Advance(16);
        ASSERT_TRUE(engine->UpdateFrame());
    }
    if (zv::RenderingThread* thread = engine->GetGraphicsManager()->GetRenderingThread()) {
        // HasFailure is read once the thread is idle; earlier, a frame still being drawn could
        // fail after the check. Without a rendering thread there is nothing to wait for.
        thread->WaitIdle();
        EXPECT_FALSE(thread->HasFailure());
    }
}

// A graphics start that fails takes down what the start-up made, the
// window included, so that a second start-up runs the failing step again
// instead of skipping it and reporting an engine that cannot draw as
// started.
TEST(EngineFailedGraphics, AFailedGraphicsStartIsUndoneAndFailsAgain)
{
    zv::detail::EngineSettings settings =
        GraphicsSettings({zv::GraphicsAPI::OpenGL, zv::GraphicsRenderingType::Immediate});
    settings.graphicsAPI = zv::GraphicsAPI(7);
    FakeFrameClock clock;
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(settings, &clock), false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // Managers started before the graphics refuse the API have to be gone again, or the second
        // attempt would find them and skip ahead.
        EXPECT_THROW(engine->Initialize(), zv::ArgumentException);
        EXPECT_EQ(nullptr, engine->GetGraphicsManager());
        EXPECT_EQ(nullptr, engine->GetPlatformManager());
        EXPECT_EQ(nullptr, engine->GetAudioManager());
        EXPECT_EQ(nullptr, engine->GetFileManager());
        EXPECT_EQ(nullptr, zv::GraphicsManager::GetInstance(nullptr));
    }
    clock.Advance(16);
    // With nothing started a frame still runs and returns true, BeginRendering refuses, and
    // EndRendering has to cope with being called after that refusal.
    EXPECT_TRUE(engine->UpdateFrame());
    EXPECT_FALSE(engine->BeginRendering());
    engine->EndRendering();
}

// What an earlier start-up made stays when a later one fails.
TEST(EngineFailedGraphics, AFailedFullStartKeepsTheAudioStartedBefore)
{
    zv::detail::EngineSettings settings =
        GraphicsSettings({zv::GraphicsAPI::OpenGL, zv::GraphicsRenderingType::Immediate});
    settings.graphicsAPI = zv::GraphicsAPI(7);
    FakeFrameClock clock;
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(settings, &clock), false);
    // Brings up the file manager as well, which is why that one stays too, while the platform
    // manager of the failed start goes.
    engine->InitializeAudioManager();
    zv::detail::AudioManager* audio = engine->GetAudioManager();
    ASSERT_NE(nullptr, audio);
    EXPECT_THROW(engine->Initialize(), zv::ArgumentException);
    EXPECT_EQ(audio, engine->GetAudioManager());
    EXPECT_NE(nullptr, engine->GetFileManager());
    EXPECT_EQ(nullptr, engine->GetPlatformManager());
    EXPECT_EQ(nullptr, engine->GetGraphicsManager());
}

}  // namespace
