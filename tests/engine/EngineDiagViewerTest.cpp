/*
 * Runs a real engine on a clock the test advances and checks what its diagnostics viewer does to
 * the window caption, to the F3 key and to the screen. The first fixture looks at the window and
 * the viewer after UpdateFrame, because a frame is what handles posted keys and writes the
 * caption. Expected captions are built from the engine's own frame-rate figures. The second
 * fixture draws the panel straight into a render target on each device, outside an engine frame,
 * and compares grey levels.
 */
#include "Engine/EngineDiagViewer.h"

#include "Base/Exception.h"
#include "Engine/EngineDiagCore.h"
#include "Engine/EngineManager.h"
#include "EngineWindowInput.h"
#include "EngineDevices.h"
#include "FakeFrameClock.h"
#include "Graphics/Bitmap.h"
#include "Graphics/BlendMode.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Text/BitmapFont.h"
#include "Graphics/Text/FontManager.h"
#include "Input/InputDriver.h"
#include "Input/InputManager.h"
#include "Platform/PlatformManager.h"
#include "Text/GenericStringFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int TargetWidth = 320;
// The panel's rectangle starts at 8 and is 300 wide and high, so it ends at 308. The target's
// width holds its right edge, but the height cuts off its bottom, so the pixel tests sample no
// bottom edge.
constexpr int TargetHeight = 240;

zv::detail::EngineSettings ViewerSettings()
{
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.mainWindowTitle = "Game";
    settings.mainWindowSize = zv::Size(TargetWidth, TargetHeight);
    settings.mainBackBufferSize = zv::Size(TargetWidth, TargetHeight);
    return settings;
}

// Uses the library's own formatter so that an expected caption spells a float as the viewer does;
// another formatter could print other digits for the same value.
std::string FormatFigure(float value)
{
    return zv::String::Format("{0}", value).c_str();
}

class EngineDiagViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine.Attach(zv::EngineManager::Create(ViewerSettings(), &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, mEngine->GetDiagViewer());
    }

    zv::PlatformWindow* Window() const { return mEngine->GetPlatformManager()->GetMainWindow(); }
    zv::EngineDiagViewer* Viewer() const { return mEngine->GetDiagViewer(); }
    std::string Caption() const { return enginetest::GetWindowCaption(Window()); }

    // Declared before the engine, which is given its address: members are destroyed in reverse
    // order, so the clock outlives the engine.
    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
};

TEST_F(EngineDiagViewerTest, TheTitleCarriesTheFrameRatesWithoutAccumulating)
{
    EXPECT_FALSE(Viewer()->IsVisible());
    EXPECT_EQ(zv::RectF(8, 8, 300, 300), Viewer()->GetWindowRect());
    ASSERT_TRUE(mEngine->UpdateFrame());
    EXPECT_EQ("Game - MainFPS:" + FormatFigure(0.0f) + "/" + FormatFigure(0.0f), Caption())
        << "both figures read 0 before the first window of frames";

    // Each frame works 4 ms of its 1/60 s slot.
    for (int i = 0; i < 180; ++i) {
        // 4 ms of work gives a capacity of 1000 / 4 = 250 frames per second, while the rate stays
        // at the 60 that the full slot allows. 180 frames last about three seconds, enough for
        // both figures to leave 0.
        mClock.Advance(4);
        ASSERT_TRUE(mEngine->UpdateFrame());
        if (i == 100) {
            Viewer()->SetVisible(true);
        }
    }
    const float fps = mEngine->GetFpsController()->GetFps();
    const float capacity = mEngine->GetFpsController()->GetCapacityFps();
    EXPECT_NEAR(60.0f, fps, 0.5f);
    EXPECT_NEAR(250.0f, capacity, 1.0f);
    EXPECT_EQ("Game - MainFPS:" + FormatFigure(fps) + "/" + FormatFigure(capacity), Caption())
        << "the saved title is the base of every frame's caption, shown or hidden";
    // The window's stored title must not take up the figures, or a caption built on it would grow
    // by one suffix with each write.
    EXPECT_STREQ("Game", Window()->GetTitleText().c_str());
}

// Setting a title costs a round trip to the window system: frames whose
// figures are those already shown leave the caption alone.
TEST_F(EngineDiagViewerTest, TheTitleIsSetOnlyWhenItsFiguresChange)
{
    ASSERT_TRUE(mEngine->UpdateFrame());
    ASSERT_EQ(0u, Caption().find("Game - MainFPS:"));
    // A caption the viewer did not write shows whether it writes again.
    Window()->SetTitleText("marker");
    mClock.Advance(4);
    ASSERT_TRUE(mEngine->UpdateFrame());
    EXPECT_EQ("marker", Caption()) << "the figures still read 0";

    std::string shown = "Game - MainFPS:" + FormatFigure(0.0f) + "/" + FormatFigure(0.0f);
    int changes = 0;
    for (int i = 0; i < 180; ++i) {
        mClock.Advance(4);
        ASSERT_TRUE(mEngine->UpdateFrame());
        const std::string title = "Game - MainFPS:" + FormatFigure(mEngine->GetFpsController()->GetFps()) + "/" +
                                  FormatFigure(mEngine->GetFpsController()->GetCapacityFps());
        // Compares text, not floats: a change too small to alter the printed digits must not cause
        // a write either.
        if (title == shown) {
            EXPECT_EQ("marker", Caption()) << "frame " << i << " set the title it already showed";
            continue;
        }
        EXPECT_EQ(title, Caption()) << "frame " << i << " changed the figures";
        shown = title;
        ++changes;
        // Covers the viewer's text again, or a needless write in the next frame would go unseen.
        // The expected text still starts with "Game", so the viewer has to keep its own base title
        // and not pick up this one.
        Window()->SetTitleText("marker");
    }
    // Without this the test would also pass if the figures stayed at 0 for all 180 frames.
    EXPECT_GE(changes, 1) << "the first complete window of frames changes the figures";
}

TEST_F(EngineDiagViewerTest, F3TogglesThePanelAndStillReachesTheInput)
{
    const zv::InputDriver* keys = mEngine->GetInputManager()->GetInputDriver();
    struct Step
    {
        bool withShift;
        bool visibleAfter;
    };
    // From hidden, the presses give shown, hidden, still hidden with Shift, shown, still shown
    // with Shift. Shift+F3 is thus tried in both states, and a toggle that ignored Shift would
    // fail in either.
    const Step steps[] = {{false, true}, {false, false}, {true, false}, {false, true}, {true, true}};
    for (const Step& step : steps) {
        enginetest::PostKeyDownF3(Window(), step.withShift);
        ASSERT_TRUE(mEngine->UpdateFrame());
        EXPECT_EQ(step.visibleAfter, Viewer()->IsVisible()) << "shift " << step.withShift;
        EXPECT_TRUE(keys->GetKeyState(zv::Keys::F3)) << "the toggle key goes on to the input manager";
    }
    enginetest::PostKeyDownF3(Window(), false);
    ASSERT_TRUE(mEngine->UpdateFrame());
}

TEST_F(EngineDiagViewerTest, BadInitialisationAndRenderingKeepNothing)
{
    zv::EngineDiagCore* core = &zv::EngineDiagCore::GetInstance();
    zv::RefPtr<zv::EngineDiagViewer> viewer = zv::NewObject<zv::EngineDiagViewer>();
    EXPECT_THROW(viewer->Initialize(nullptr, core), zv::ArgumentException);
    EXPECT_THROW(viewer->Initialize(mEngine.Get(), nullptr), zv::ArgumentException);
    EXPECT_THROW(viewer->UpdateFrame(), zv::InvalidOperationException) << "nothing was kept";
    EXPECT_THROW(viewer->Render(mEngine->GetGraphicsManager()->GetGraphicsContext()),
                 zv::InvalidOperationException);

    EXPECT_THROW(Viewer()->Initialize(mEngine.Get(), core), zv::InvalidOperationException);
    EXPECT_THROW(Viewer()->Render(nullptr), zv::ArgumentException);

    // An engine that has not started has neither the window nor the fonts.
    zv::RefPtr<zv::EngineManager> bare;
    bare.Attach(zv::EngineManager::Create(ViewerSettings(), &mClock), false);
    EXPECT_THROW(viewer->Initialize(bare.Get(), core), zv::InvalidOperationException);
    EXPECT_THROW(viewer->UpdateFrame(), zv::InvalidOperationException);

    // The same object starts properly after three refused attempts, so none of them may leave half
    // a state behind. The test runs no engine frame, so the caption found below comes from this
    // viewer's own UpdateFrame.
    viewer->Initialize(mEngine.Get(), core);
    viewer->UpdateFrame();
    EXPECT_EQ(0u, Caption().find("Game - MainFPS:"));
}

// The panel on each device, read back from a render target in both
// rendering modes: over the black clear the half-opaque body reads 105 / 2,
// the caption half of that, and the text the font's cells blended white
// over the body.
class EngineDiagPanelPixelsTest : public ::testing::TestWithParam<enginetest::DeviceCase>
{
protected:
    void SetUp() override
    {
        zv::detail::EngineSettings settings = ViewerSettings();
        settings.graphicsAPI = GetParam().api;
        settings.renderingType = GetParam().mode;
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, mEngine->GetDiagViewer());
        mTarget = zv::RenderTarget::Create(zv::Size(TargetWidth, TargetHeight));
    }

    void TearDown() override
    {
        // Slot 0 of the context still refers to the test's target after DrawPanel, so the back
        // buffer goes in before the target is released; the engine goes last.
        if (zv::GraphicsManager* graphics = mEngine ? mEngine->GetGraphicsManager() : nullptr) {
            graphics->GetGraphicsContext()->SetRenderTarget(0, graphics->GetMainSwapChain()->GetBackBuffer());
        }
        mTarget = nullptr;
        mEngine = nullptr;
    }

    // The grey level (red channel) of every pixel, row by row from the top.
    std::vector<int> DrawPanel()
    {
        zv::GraphicsManager* graphics = mEngine->GetGraphicsManager();
        zv::GraphicsContext* context = graphics->GetGraphicsContext();
        // Within the renderer's bracket, as the frame draws the panel.
        zv::Details::Renderer* renderer = graphics->GetRenderer();
        renderer->Begin();
        context->SetRenderTarget(0, mTarget.Get());
        context->SetDepthTestEnabled(false);
        context->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1));
        context->Set2DRenderingMode(-1.0f, 1.0f);
        // As a UI element would leave it.
        context->SetTransform(zv::Matrix::Translation(30, 40, 0));
        // Render must ignore that translation: the tests expect the panel at x 8, and one moved by
        // 30 would start at 38.
        mEngine->GetDiagViewer()->Render(context);
        graphics->SwitchActiveContext(nullptr);
        renderer->End();
        // Nothing here waits for the rendering thread: in threaded mode the test relies on Lock to
        // hand back the finished picture. The data pointer is used only until Unlock, so the
        // levels are copied out first.
        zv::Bitmap* bitmap = mTarget->Lock();
        const uint8_t* data = bitmap->GetBitmapBuffer().GetData();
        std::vector<int> levels;
        // OpenGL keeps a render target's bottom row first.
        const bool bottomUp = bitmap->IsUpFlow();
        for (int i = 0; i < TargetWidth * TargetHeight; ++i) {
            // For a bottom-up bitmap, i = 0 reads stored row 239 and i = 320 reads row 238, so the
            // result starts at the top either way.
            const int row = bottomUp ? TargetHeight - 1 - i / TargetWidth : i / TargetWidth;
            const uint8_t* p = data + (static_cast<size_t>(row) * TargetWidth + i % TargetWidth) * 4;
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey only, at " << i % TargetWidth << "," << i / TargetWidth;
            levels.push_back(p[0]);
        }
        mTarget->Unlock();
        return levels;
    }

    static int At(const std::vector<int>& levels, int x, int y)
    {
        return levels[static_cast<size_t>(y) * TargetWidth + x];
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    zv::RefPtr<zv::RenderTarget> mTarget;
};

TEST_P(EngineDiagPanelPixelsTest, BodyCaptionAndTextBlendOverTheClear)
{
    const std::vector<int> levels = DrawPanel();
    EXPECT_NEAR(52, At(levels, 200, 200), 1) << "body";
    EXPECT_NEAR(52, At(levels, 307, 200), 1) << "body's right edge";
    EXPECT_NEAR(26, At(levels, 12, 12), 1) << "caption, away from its text";
    EXPECT_NEAR(26, At(levels, 300, 25), 1) << "caption, away from its text";
    EXPECT_EQ(0, At(levels, 4, 4)) << "outside the panel";
    EXPECT_EQ(0, At(levels, 309, 100)) << "outside the panel";

    // "Main information:" at (16, 32), one 6 x 15 cell per character.
    zv::GraphicsManager* graphics = mEngine->GetGraphicsManager();
    zv::RefPtr<zv::BitmapFont> font = zv::BitmapFont::CreateBuiltInBitmapFont(graphics->GetFontManager());
    const std::string text = "Main information:";
    // Measured, not assumed to be 52, so that a device's rounding of the body does not use up the
    // text's tolerance of 1.
    const int body = At(levels, 200, 200);
    int inked = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const zv::Bitmap* cell = font->LookupGlyphBitmap(static_cast<zv::UTF32>(text[i]), 0)->CoverageBitmap;
        const uint8_t* pixels = cell->GetBitmapBuffer().GetConstData();
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 6; ++x) {
                const int alpha = pixels[(y * 6 + x) * 4 + 3];
                // White over the body, with 127 added to round to the nearest. For a body of 52,
                // alpha 0 gives 52, alpha 128 gives 52 + 26111 / 255 = 154, and alpha 255 gives
                // 255.
                const int expected = body + ((255 - body) * alpha + 127) / 255;
                const int px = 16 + static_cast<int>(i) * 6 + x;
                ASSERT_NEAR(expected, At(levels, px, 32 + y), 1) << "'" << text[i] << "' at " << px << "," << 32 + y;
                inked += alpha > 0 ? 1 : 0;
            }
        }
    }
    // Empty cells would match the bare body everywhere, so the comparison above means something
    // only if enough pixels have coverage.
    EXPECT_GT(inked, 40) << "the text has ink";
}

INSTANTIATE_TEST_SUITE_P(Devices, EngineDiagPanelPixelsTest, ::testing::ValuesIn(enginetest::AllDevices()),
                         enginetest::DeviceName);

}  // namespace
