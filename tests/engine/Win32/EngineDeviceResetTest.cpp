// A Direct3D 9 device lost and reset under the engine's frames: the picture
// is the same after the reset as before it, in both rendering modes. (The
// OpenGL device is never lost.)
#include "Engine/EngineManager.h"

#include "ClientScreen.h"
#include "EngineFrames.h"
#include "FakeFrameClock.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/IDeviceResetListener.h"
#include "Graphics/RenderTarget.h"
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

#include <vector>

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

// The two calls are counted apart, so a reset that begins but never completes shows as unequal
// counts.
struct ResetCounter : zv::IDeviceResetListener
{
    int before = 0;
    int after = 0;
    void OnPreDeviceReset() override { ++before; }
    void OnPostDeviceReset() override { ++after; }
};

class EngineDeviceResetTest : public ::testing::TestWithParam<zv::GraphicsRenderingType>
{
protected:
    void SetUp() override
    {
        if (!screentest::CanGrabScreen()) {
            // Skipping returns from SetUp() before the engine exists. The test body does not run,
            // but TearDown() does, which is why it checks mEngine.
            GTEST_SKIP() << "this window system shows nothing";
        }
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowSize = zv::Size(Width, Height);
        settings.mainBackBufferSize = zv::Size(Width, Height);
        settings.graphicsAPI = zv::GraphicsAPI::DirectX9;
        settings.renderingType = GetParam();
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        // The graphics manager is handed the address of a fixture member, so TearDown() takes it
        // out again before the engine goes.
        mEngine->GetGraphicsManager()->AddDeviceResetListener(&mResets);
    }

    void TearDown() override
    {
        if (mEngine) {
            mEngine->GetGraphicsManager()->RemoveDeviceResetListener(&mResets);
        }
        // The element was initialised with the engine's UI manager, so this reference is dropped
        // before the engine's.
        mContent = nullptr;
        mEngine = nullptr;
    }

    void Frames(int count)
    {
        enginetest::RunFrames(*mEngine, mClock, count);
    }

    // Reads the screen rather than a render target, so it sees what the window really shows. Every
    // sixth pixel from 2 is taken both ways: 53 columns by 40 rows, 2120 samples.
    std::vector<screentest::Rgb> Grab() const
    {
        zv::PlatformWindow* window = mEngine->GetPlatformManager()->GetMainWindow();
        std::vector<screentest::Rgb> pixels;
        for (int y = 2; y < Height; y += 6) {
            for (int x = 2; x < Width; x += 6) {
                pixels.push_back(screentest::GrabClientPixel(window, x, y));
            }
        }
        return pixels;
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    zv::RefPtr<zv::UIElement> mContent;
    ResetCounter mResets;
};

TEST_P(EngineDeviceResetTest, ThePictureIsTheSameAfterALostDeviceIsReset)
{
    // A UI background over the scene's white: the painter's effect, the
    // main viewport's render target and the back buffer all go through the
    // reset.
    mContent = zv::RefPtr<zv::UIElement>(new zv::UIElement(), false);
    mContent->Initialize(mEngine->GetUIManager());
    mContent->SetSize(zv::SizeF(100, 50));
    // Aligned left and top, the margin puts the element at x 20 to 119 and y 10 to 59, so the
    // point (70, 35) grabbed below is its middle.
    mContent->SetMargin(zv::ThicknessF(20, 10, 0, 0));
    mContent->SetHorizontalAlignment(zv::HorizontalAlignment::Left);
    mContent->SetVerticalAlignment(zv::VerticalAlignment::Top);
    // ColorBrush::Blue is a shared brush, so true adds a reference to it; the new element above
    // passes false, as its first reference is simply taken over.
    mContent->SetBackground(zv::RefPtr<zv::Brush>(zv::ColorBrush::Blue, true));
    mEngine->GetUIManager()->GetMainWindow()->GetMainUIContext()->GetMainWindowView()->GetLayoutRoot()->SetContent(
        mContent.Get());
    // Layout, drawing and presenting happen in the engine's frames, so some have to run before the
    // screen is read.
    Frames(3);
    const std::vector<screentest::Rgb> before = Grab();
    const screentest::Rgb inside = screentest::GrabClientPixel(mEngine->GetPlatformManager()->GetMainWindow(), 70, 35);
    EXPECT_EQ(255, inside.b) << "the background shows before the reset";

    // Direct3D 9 takes a new back-buffer size through a device reset: the
    // same size loses and resets the device all the same.
    mEngine->GetGraphicsManager()->GetMainSwapChain()->Resize(zv::Size(Width, Height));
    // The counters and the screen are read only after new frames, so the picture compared was
    // drawn with the reset device.
    Frames(3);
    // Exactly one reset: 0 would mean that the resize did not reach the device and the comparison
    // below proved nothing.
    EXPECT_EQ(1, mResets.before);
    EXPECT_EQ(1, mResets.after);
    const std::vector<screentest::Rgb> after = Grab();
    ASSERT_EQ(before.size(), after.size());
    int differing = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        // The same device draws the same scene both times, so the colours must match exactly, with
        // no tolerance.
        if (before[i].r != after[i].r || before[i].g != after[i].g || before[i].b != after[i].b) {
            ++differing;
        }
    }
    EXPECT_EQ(0, differing) << "of " << before.size() << " pixels";
}

INSTANTIATE_TEST_SUITE_P(BothModes, EngineDeviceResetTest,
                         ::testing::Values(zv::GraphicsRenderingType::Immediate,
                                           zv::GraphicsRenderingType::Threaded),
                         [](const ::testing::TestParamInfo<zv::GraphicsRenderingType>& info) {
                             // These names become part of the test names, where GoogleTest takes
                             // only letters, digits and underscores.
                             return info.param == zv::GraphicsRenderingType::Immediate ? "Immediate" : "Threaded";
                         });

}  // namespace
