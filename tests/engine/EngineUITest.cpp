/*
 * Runs a whole engine frame by frame on a fake clock and checks its UI from layout to screen. The
 * fixture starts the engine; the tests put a content element under the main view's layout root,
 * run frames to lay it out, then send mouse moves to the window or read pixels back. A mouse move
 * meets the view first and reaches the 3D scene graph only if the view leaves it unhandled. The
 * grab tests repeat the start for each device and rendering mode.
 */
#include "Engine/EngineManager.h"

#include "Base/Delegate.h"
#include "ClientScreen.h"
#include "EngineDevices.h"
#include "FakeFrameClock.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingThread.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformWindow.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/SceneGraphManager.h"
#include "UI/UIContext.h"
#include "UI/UIElement.h"
#include "UI/UILayoutRoot.h"
#include "UI/UILayoutView.h"
#include "UI/UIMainWindow.h"
#include "UI/UIManager.h"
#include "UI/UIPanel.h"

#include <gtest/gtest.h>

namespace {

using zv::RefPtr;

// Marks every mouse move that reaches it handled, or only counts it.
struct MoveTaker
{
    bool takes = true;
    int moves = 0;
    void OnMove(zv::UIMouseEventArgs* e)
    {
        ++moves;
        e->SetHandled(takes);
    }
};

// The engine on the system's default device, or on the one a test names.
class EngineUITest : public ::testing::Test
{
protected:
    void SetUp() override { Start(zv::detail::EngineSettings().graphicsAPI, zv::GraphicsRenderingType::Threaded); }

    // Window and back buffer get the same size, so layout units, client pixels and back buffer
    // pixels agree in the tests below.
    void Start(zv::GraphicsAPI api, zv::GraphicsRenderingType mode)
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowSize = zv::Size(640, 480);
        settings.mainBackBufferSize = zv::Size(640, 480);
        settings.graphicsAPI = api;
        settings.renderingType = mode;
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        // A failed ASSERT in a helper returns from that helper only; it does not by itself stop
        // the caller.
        ASSERT_NE(mEngine->GetUIManager(), nullptr);
    }

    zv::UILayoutView* View() const
    {
        return mEngine->GetUIManager()->GetMainWindow()->GetMainUIContext()->GetMainWindowView();
    }
    zv::PlatformWindow* Window() const { return mEngine->GetPlatformManager()->GetMainWindow(); }

    void Frame()
    {
        // Time moves only by hand here, so each frame first receives 16 ms, about one slot at 60
        // frames per second.
        mClock.Advance(16);
        ASSERT_TRUE(mEngine->UpdateFrame());
    }

    // Hands a move straight to the window instead of going through the system's queue. Its effects
    // can be checked as soon as the call returns, with no frame in between. The coordinates are
    // narrowed to 16 bits and must fit that range.
    void PostMove(int x, int y)
    {
        zv::PlatformEventArgs e{};
        e.type = zv::PlatformEventType::MouseMove;
        e.sender = Window();
        e.mouse.x = static_cast<int16_t>(x);
        e.mouse.y = static_cast<int16_t>(y);
        e.mouse.inClientArea = true;
        Window()->SendPlatformEvent(e);
    }

    // Declared before the engine, which holds its address, so that it is destroyed after it.
    FakeFrameClock mClock;
    RefPtr<zv::EngineManager> mEngine;
};

TEST_F(EngineUITest, FramesLayTheTreeOutForTheBackBuffer)
{
    Frame();
    EXPECT_EQ(View()->GetViewSize(), zv::SizeF(640, 480));
    EXPECT_EQ(View()->GetLayoutRoot()->GetGlobalRect(), zv::RectF(0, 0, 640, 480));
}

TEST_F(EngineUITest, AMoveTheViewTakesReachesNeitherTheSceneNorTheInput)
{
    RefPtr<zv::UIElement> content(new zv::UIElement(), false);
    content->Initialize(mEngine->GetUIManager());
    // Stretched both ways, the element covers the whole view, so any point inside the window hits
    // it.
    content->SetHorizontalAlignment(zv::HorizontalAlignment::Stretch);
    content->SetVerticalAlignment(zv::VerticalAlignment::Stretch);
    MoveTaker taker;
    content->GetMouseMoveEvent().AddHandler(zv::Delegate<void(zv::UIMouseEventArgs*)>(&taker, &MoveTaker::OnMove));
    View()->GetLayoutRoot()->SetContent(content.Get());
    // The frame lays the new content out; before that it has no rectangle for the mouse to hit.
    Frame();

    zv::MMDSceneGraph* graph = mEngine->GetSceneGraphManager()->GetDefault3DSceneGraph();
    // The position is remembered rather than assumed, so the check holds wherever the graph's
    // mouse starts.
    const zv::Point before = graph->GetMousePosition();
    PostMove(12, 34);
    EXPECT_EQ(taker.moves, 1);
    EXPECT_EQ(graph->GetMousePosition(), before) << "the view took the move";

    // The handler still runs and counts the second move but leaves it unhandled, so the same
    // element now lets it through.
    taker.takes = false;
    PostMove(50, 60);
    EXPECT_EQ(taker.moves, 2);
    EXPECT_EQ(graph->GetMousePosition(), zv::Point(50, 60)) << "an unhandled move goes on to the 3D graph";
}

TEST_F(EngineUITest, AContentClearedBeforeTheNextFrameLeavesFramesRunning)
{
    RefPtr<zv::UIElement> content(new zv::UIElement(), false);
    content->Initialize(mEngine->GetUIManager());
    View()->GetLayoutRoot()->SetContent(content.Get());
    // Cleared with no frame in between, so the element is removed before a frame has laid it out.
    // The frames that follow must cope with anything still noted for it.
    View()->GetLayoutRoot()->SetContent(nullptr);
    Frame();
    Frame();
    EXPECT_EQ(View()->GetLayoutRoot()->GetContentHost()->GetVisualChildrenCount(), 0);
}

// The UI's backgrounds over the scene, on each device and in each mode.
class EngineUIGrabTest : public EngineUITest, public ::testing::WithParamInterface<enginetest::DeviceCase>
{
protected:
    // Replaces the base SetUp instead of calling it, so the engine starts once, on the device and
    // mode of the parameter.
    void SetUp() override { Start(GetParam().api, GetParam().mode); }
};

TEST_P(EngineUIGrabTest, GrabShowsAContentBackgroundOverTheScene)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    RefPtr<zv::UIElement> content(new zv::UIElement(), false);
    content->Initialize(mEngine->GetUIManager());
    content->SetSize(zv::SizeF(100, 50));
    content->SetMargin(zv::ThicknessF(20, 10, 0, 0));
    content->SetHorizontalAlignment(zv::HorizontalAlignment::Left);
    content->SetVerticalAlignment(zv::VerticalAlignment::Top);
    // The blue brush is a shared object, so true takes an additional reference; the new element
    // above passes false because the pointer takes over the one it was created with.
    content->SetBackground(RefPtr<zv::Brush>(zv::ColorBrush::Blue, true));
    View()->GetLayoutRoot()->SetContent(content.Get());
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        // With a rendering thread, UpdateFrame can return before the frame is drawn, so the test
        // waits for the thread to go idle. Without one the pointer is null and there is nothing to
        // wait for.
        if (zv::RenderingThread* thread = mEngine->GetGraphicsManager()->GetRenderingThread()) {
            thread->WaitIdle();
        }
        mEngine->GetPlatformManager()->DoEvents();
    }
    EXPECT_EQ(content->GetGlobalRect(), zv::RectF(20, 10, 100, 50));
    struct Probe
    {
        int x, y, r, g, b;
    };
    // The element covers x 20 to 119 and y 10 to 59. The corner probes lie one pixel inside those
    // limits, and the white ones two pixels beyond the left, right and bottom edges, so a wrong
    // offset or size of a few pixels shows.
    const Probe probes[] = {
        {21, 11, 0, 0, 255}, {118, 58, 0, 0, 255}, {70, 35, 0, 0, 255},  // inside
        {18, 30, 255, 255, 255}, {122, 30, 255, 255, 255}, {70, 62, 255, 255, 255},  // the scene's white
    };
    for (const Probe& p : probes) {
        const screentest::Rgb rgb = screentest::GrabClientPixel(Window(), p.x, p.y);
        // One step of tolerance per channel absorbs rounding on the way to the screen.
        EXPECT_NEAR(rgb.r, p.r, 1) << p.x << "," << p.y;
        EXPECT_NEAR(rgb.g, p.g, 1) << p.x << "," << p.y;
        EXPECT_NEAR(rgb.b, p.b, 1) << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, EngineUIGrabTest, ::testing::ValuesIn(enginetest::AllDevices()),
                         enginetest::DeviceName);

}  // namespace
