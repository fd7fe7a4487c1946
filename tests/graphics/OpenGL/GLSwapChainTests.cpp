/*
 * Checks the default swap chain of an OpenGL device in a real window: the context left current by
 * Present, the back buffer across a resize, and the colours that reach the screen. Frames are made
 * by clearing the back buffer through the renderer and handing it to Present. The two screen tests
 * then pump window messages before they grab pixels, and skip where nothing can be grabbed. The
 * other tests look only at contexts and at the back buffer's own pixels.
 */
#include "ClientScreen.h"
#include "GLDeviceFixture.h"
#include "GLTestSupport.h"

#include "Base/Exception.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"
#include "Device/OpenGL/GLTextureBase.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Device/ISwapChain.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using zv::Driver::ISwapChain;
using zv::Driver::ITexture;

class GLSwapChainTest : public GLDeviceTest
{
protected:
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed SetUp, so there may be no device here.
        if (mDevice != nullptr) {
            // ClearBackBuffer leaves the back buffer bound as target 0; it is unbound while the
            // device still exists.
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
        // Each channel may be off by one, since a value such as 0.5 * 255 = 127.5 can be stored as
        // 127 or 128.
        const screentest::Rgb rgb = screentest::GrabClientPixel(mWindow, x, y);
        EXPECT_LE(std::abs(rgb.r - r), 1) << rgb.r << " at " << x << "," << y;
        EXPECT_LE(std::abs(rgb.g - g), 1) << rgb.g << " at " << x << "," << y;
        EXPECT_LE(std::abs(rgb.b - b), 1) << rgb.b << " at " << x << "," << y;
    }
};

// The context is compared after each failure as well, because an exception could leave Present
// before it has put the rendering context back.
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

TEST_F(GLSwapChainTest, ResizingTakesTheClientSizeAndFramesGoOn)
{
    ITexture* back = SwapChain()->GetBackBuffer();
    const GLuint name = static_cast<zv::Driver::GLTextureBase*>(back)->GetGLTexture();
    // The window changes size first and its messages are handled; the swap chain follows only
    // through the explicit Resize.
    screentest::ResizeClientArea(mWindow, 800, 600);
    Pump();
    SwapChain()->Resize(zv::Size(800, 600));
    EXPECT_EQ(SwapChain()->GetBackBuffer(), back) << "the same texture object";
    EXPECT_EQ(static_cast<zv::Driver::GLTextureBase*>(back)->GetGLTexture(), name) << "under the same name";
    EXPECT_EQ(back->GetSize(), zv::Size(800, 600));
    for (int frame = 0; frame < 3; ++frame) {
        ClearBackBuffer(zv::ColorF(0, 1, 0, 1));
        SwapChain()->Present(back);
    }
    zv::Bitmap* pixels = back->Lock();
    ASSERT_EQ(pixels->GetSize(), zv::Size(800, 600));
    // The last pixel starts at 800 * 600 * 4 - 4 = 1919996, which lies beyond a buffer of any
    // smaller size.
    const uint8_t* last = pixels->GetBitmapBuffer().GetConstData() + pixels->GetByteCount() - 4;
    EXPECT_EQ(std::vector<uint8_t>(last, last + 4), (std::vector<uint8_t>{0, 255, 0, 255})) << "cleared all over";
    back->Unlock();
    // An empty size must leave the back buffer as it was.
    SwapChain()->Resize(zv::Size(0, 0));
    EXPECT_EQ(back->GetSize(), zv::Size(800, 600)) << "a minimised window";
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
    // 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75 give the expected 128 and 64.
    ExpectScreen(Width / 2, Height / 2, 255, 128, 64);
    ExpectScreen(2, 2, 255, 128, 64);
    ExpectScreen(Width - 3, Height - 3, 255, 128, 64);
}

TEST_F(GLSwapChainTest, GrabAfterGrowingTheWindowTheFrameFillsIt)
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
    // Corners, edge middles and centre: a frame still at the old size would miss the right and
    // bottom points.
    for (int y : {1, 300, 598}) {
        for (int x : {1, 400, 798}) {
            ExpectScreen(x, y, 255, 128, 64);
        }
    }
}

}  // namespace
