/*
 * Checks the OpenGL device itself: which native context is current on which thread, how the device
 * state moves through pause and reset, and that objects can be created while another thread draws.
 * The device has a main context and a rendering context. Attaching makes the rendering one
 * current, while LockContext and creation from an unattached thread borrow the main one and leave
 * none current afterwards.
 */
#include "GLDeviceFixture.h"
#include "GLTestSupport.h"

#include "Base/Exception.h"
#include "Base/Point.h"
#include "Device/OpenGL/GLTextureBase.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/ISwapChain.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

// The texture must come from the OpenGL device, as the result of the cast is used directly.
GLuint GLNameOf(zv::Driver::ITexture* texture)
{
    return dynamic_cast<zv::Driver::GLTextureBase*>(texture)->GetGLTexture();
}

namespace {

using zv::Driver::DeviceState;

TEST_F(GLDeviceTest, InitializeEndsWithNoContextCurrentAndTheVersionAsked)
{
    // The fixture has attached this thread already; detaching returns to having no context
    // current.
    Detach();
    EXPECT_EQ(gltest::GetCurrentNativeContext(), nullptr);
    EXPECT_EQ(mDevice->GetDeviceState(), DeviceState::Enabled);
    EXPECT_EQ(mDevice->GetGraphicsAPI(), zv::GraphicsAPI::OpenGL);
    EXPECT_TRUE(mDevice->IsStandalone());
    // llvmpipe offers more than 2.1, so the request wins.
    EXPECT_EQ(mDevice->GetActiveMajorVersion(), 2);
    EXPECT_EQ(mDevice->GetActiveMinorVersion(), 1);
    ASSERT_NE(mDevice->GetDefaultSwapChain(), nullptr);
    EXPECT_EQ(mDevice->GetDefaultSwapChain()->GetBackBuffer()->GetSize(), zv::Size(Width, Height));
    EXPECT_EQ(mDevice->CreateTexturePlatformLoading(nullptr, 1, zv::TextureFormat::R8G8B8A8), nullptr);
}

TEST_F(GLDeviceTest, AttachMakesTheRenderingContextCurrentAndCreationElsewhereUsesTheMainOne)
{
    EXPECT_EQ(gltest::GetCurrentNativeContext(), gltest::GetNativeContext(mDevice->GetMainRenderingContext()));
    // A thread that is attached cannot attach a second time.
    EXPECT_THROW(mDevice->AttachRenderingThread(), zv::InvalidOperationException);
    Detach();
    {
        // Creation off the rendering thread switches to the main context and
        // back to none.
        zv::RefPtr<zv::Driver::ITexture> texture = NewTexture(2, 2, zv::TextureFormat::R8G8B8A8);
        EXPECT_EQ(gltest::GetCurrentNativeContext(), nullptr);
        mDevice->LockContext();
        EXPECT_EQ(gltest::GetCurrentNativeContext(), gltest::GetNativeContext(mDevice->GetMainContext()));
        mDevice->UnlockContext();
        EXPECT_EQ(gltest::GetCurrentNativeContext(), nullptr);
        // Attaches before the block ends, so the texture is released with a context current.
        Attach();
    }
}

TEST_F(GLDeviceTest, PauseAndResumeOnlyChangeTheState)
{
    // An enabled device cannot be reset; it has to be paused through OnLostDevice first.
    EXPECT_THROW(mDevice->ResetDevice(), zv::InvalidOperationException);
    mDevice->OnLostDevice();
    EXPECT_EQ(mDevice->GetDeviceState(), DeviceState::Paused);
    // The reset alone leaves the device paused; OnResetDevice is what enables it again.
    mDevice->ResetDevice();
    EXPECT_EQ(mDevice->GetDeviceState(), DeviceState::Paused);
    mDevice->OnResetDevice();
    EXPECT_EQ(mDevice->GetDeviceState(), DeviceState::Enabled);
}

TEST_F(GLDeviceTest, ATextWithoutEntriesIsNoEffect)
{
    const char text[] = "{}";
    // sizeof counts the terminating zero too, so the length passed is 3.
    EXPECT_THROW(mDevice->CreateShader(text, sizeof(text), nullptr), zv::InvalidFormatException);
}

TEST_F(GLDeviceTest, ObjectsAreCreatedWhileTheRenderingThreadDraws)
{
    // Frees the rendering context so that the new thread can attach to it.
    Detach();
    std::atomic<bool> stop(false);
    // Written by the rendering thread and read only after join, so it needs no lock.
    std::exception_ptr failure;
    zv::RefPtr<zv::Driver::ITexture> target = NewRenderTarget(64, 64);
    std::thread renderer([&] {
        try {
            mDevice->AttachRenderingThread();
            zv::Driver::GLRenderer* glRenderer = Renderer();
            glRenderer->SetRenderTarget(0, target.Get());
            // Draws at least 20 frames, even if the main thread is done and sets stop before that.
            for (int frame = 0; !stop.load() || frame < 20; ++frame) {
                glRenderer->Clear(zv::ClearFlags::Color, zv::ColorF(frame % 2, 0, 0, 1), 1.0f, 0);
                glFinish();
            }
            // Unbinds the target, which the main thread owns, before this thread gives up the
            // context.
            glRenderer->SetRenderTarget(0, nullptr);
            mDevice->DetachRenderingThread();
        } catch (const zv::Exception& e) {
            ADD_FAILURE() << "the rendering thread failed: " << e.GetMessage();
            failure = std::current_exception();
        } catch (...) {
            // An exception leaving a thread function would end the process, so it is kept here and
            // rethrown on the main thread.
            failure = std::current_exception();
        }
    });
    for (int i = 0; i < 40; ++i) {
        // Two RGBA pixels; the first byte changes with i, so data from an earlier round would not
        // match.
        const uint8_t pixels[] = {static_cast<uint8_t>(i), 2, 3, 4, 5, 6, 7, 8};
        zv::RefPtr<zv::Driver::ITexture> texture = NewTexture(2, 1, zv::TextureFormat::R8G8B8A8, pixels);
        // This thread has no context of its own at this point, so it borrows the main one for as
        // long as the texture is locked.
        mDevice->LockContext();
        zv::Bitmap* bitmap = texture->Lock();
        // Copies the bytes out, because the comparison takes place after the bitmap has been
        // unlocked.
        const std::vector<uint8_t> read(bitmap->GetBitmapBuffer().GetData(),
                                        bitmap->GetBitmapBuffer().GetData() + sizeof(pixels));
        texture->Unlock();
        mDevice->UnlockContext();
        ASSERT_EQ(read, std::vector<uint8_t>(pixels, pixels + sizeof(pixels))) << i;
    }
    stop = true;
    renderer.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Makes the context current again for releasing the target and for TearDown.
    Attach();
}

}  // namespace
