#include "ClientScreen.h"
#include "GLDeviceFixture.h"
#include "GLTestSupport.h"

#include "Base/Exception.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/ISwapChain.h"

#include <cstdlib>

namespace {

using zv::Driver::ISwapChain;

class GLSwapChainTest : public GLDeviceTest
{
protected:
    void TearDown() override
    {
        if (mDevice != nullptr) {
            Renderer()->SetRenderTarget(0, nullptr);
        }
        GLDeviceTest::TearDown();
    }

    ISwapChain* SwapChain() { return mDevice->GetDefaultSwapChain(); }

    void ClearBackBuffer(const zv::ColorF& colour)
    {
        Renderer()->SetRenderTarget(0, SwapChain()->GetBackBuffer());
        Renderer()->Clear(zv::ClearFlags::Color, colour, 1.0f, 0);
    }

    void* RenderingContext() { return gltest::GetNativeContext(mDevice->GetMainRenderingContext()); }

    // A few frames of the window's messages, so that the window system has
    // shown what was presented.
    void Pump()
    {
        for (int i = 0; i < 5; ++i) {
            mPlatform->DoEvents();
        }
    }

    void ExpectScreen(int x, int y, int r, int g, int b)
    {
        const screentest::Rgb rgb = screentest::GrabClientPixel(mWindow, x, y);
        EXPECT_LE(std::abs(rgb.r - r), 1) << rgb.r << " at " << x << "," << y;
        EXPECT_LE(std::abs(rgb.g - g), 1) << rgb.g << " at " << x << "," << y;
        EXPECT_LE(std::abs(rgb.b - b), 1) << rgb.b << " at " << x << "," << y;
    }
};

TEST_F(GLSwapChainTest, PresentLeavesTheRenderingContextCurrentAlsoWhenItFails)
{
    ClearBackBuffer(zv::ColorF(0, 0, 0, 1));
    SwapChain()->Present(SwapChain()->GetBackBuffer());
    EXPECT_EQ(gltest::GetCurrentNativeContext(), RenderingContext());
    EXPECT_THROW(SwapChain()->Present(nullptr), zv::ArgumentException);
    EXPECT_EQ(gltest::GetCurrentNativeContext(), RenderingContext());
    zv::RefPtr<zv::Driver::ITexture> depth = NewDepthBuffer(4, 4);
    EXPECT_THROW(SwapChain()->Present(depth.Get()), zv::ArgumentException);
    EXPECT_EQ(gltest::GetCurrentNativeContext(), RenderingContext());
}

TEST_F(GLSwapChainTest, ResizingKeepsTheBackBufferAndFramesGoOn)
{
    screentest::ResizeClientArea(mWindow, 800, 600);
    Pump();
    SwapChain()->Resize(zv::Size(800, 600));
    EXPECT_EQ(SwapChain()->GetBackBuffer()->GetSize(), zv::Size(Width, Height));
    for (int frame = 0; frame < 3; ++frame) {
        ClearBackBuffer(zv::ColorF(0, 1, 0, 1));
        SwapChain()->Present(SwapChain()->GetBackBuffer());
    }
    SwapChain()->Resize(zv::Size(0, 0));
    EXPECT_EQ(SwapChain()->GetBackBuffer()->GetSize(), zv::Size(Width, Height)) << "a minimised window";
}

TEST_F(GLSwapChainTest, GrabAFrameClearedToOneColour)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    for (int frame = 0; frame < 2; ++frame) {
        ClearBackBuffer(zv::ColorF(1.0f, 0.5f, 0.25f, 1.0f));
        SwapChain()->Present(SwapChain()->GetBackBuffer());
        Pump();
    }
    ExpectScreen(Width / 2, Height / 2, 255, 128, 64);
    ExpectScreen(2, 2, 255, 128, 64);
    ExpectScreen(Width - 3, Height - 3, 255, 128, 64);
}

TEST_F(GLSwapChainTest, GrabAfterResizeShowsTheBackBufferAtItsCreatedSize)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    screentest::ResizeClientArea(mWindow, 800, 600);
    Pump();
    SwapChain()->Resize(zv::Size(800, 600));
    for (int frame = 0; frame < 2; ++frame) {
        ClearBackBuffer(zv::ColorF(1.0f, 0.5f, 0.25f, 1.0f));
        SwapChain()->Present(SwapChain()->GetBackBuffer());
        Pump();
    }
    // The window keeps the viewport it had: the frame fills the bottom-left
    // 640 x 480 of the 800 x 600 client area.
    ExpectScreen(320, 600 - 240, 255, 128, 64);
}

}  // namespace
