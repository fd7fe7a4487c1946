/*
 * Gives each OpenGL test a window, a device from the driver table and short helpers for making
 * textures. SetUp brings up the platform, then the device, then attaches the thread, and TearDown
 * undoes this in reverse. Tests that want the context elsewhere go through Detach and Attach,
 * which keep mAttached in step with the device.
 */
#pragma once

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Device/OpenGL/GLGraphicsDevice.h"
#include "Device/OpenGL/GLRenderer.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/ITexture.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

// An engine window of 640 x 480 with the driver table's OpenGL device,
// attached to the test's thread as the graphics manager does in immediate
// mode: the main rendering context is current, and device objects made and
// released here live in it.
class GLDeviceTest : public ::testing::Test
{
protected:
    static constexpr int Width = 640;
    static constexpr int Height = 480;

    void SetUp() override
    {
        zv::PlatformManager::ConfigData data;
        data.mainWindowSettings.title = "OpenGL test";
        data.mainWindowSettings.clientSize = zv::Size(Width, Height);
        try {
            mPlatform->Initialize(data);
        } catch (const zv::Exception& e) {
            // FAIL returns from SetUp at once and leaves mDevice null, which TearDown has to allow
            // for.
            FAIL() << "no window: " << e.GetMessage();
        }
        mWindow = mPlatform->GetMainWindow();
        zv::Driver::DeviceCreationParameters parameters;
        parameters.mainWindow = mWindow;
        parameters.backBufferSize = zv::Size(Width, Height);
        zv::RefPtr<zv::Driver::IGraphicsDevice> device;
        try {
            device = zv::Driver::DriverTable::CreateDevice(zv::GraphicsAPI::OpenGL, parameters);
        } catch (const zv::Exception& e) {
            FAIL() << "the device failed at " << e.GetSourceFilePath() << ":" << e.GetSourceFileLine() << ": "
                   << e.GetMessage();
        }
        // The tests need members of the concrete class. mDevice keeps its own reference, as the
        // local one ends with SetUp.
        mDevice = dynamic_cast<zv::Driver::GLGraphicsDevice*>(device.Get());
        ASSERT_NE(mDevice, nullptr);
        Attach();
    }

    void TearDown() override
    {
        // googletest calls TearDown even after a fatal failure in SetUp, so there may be no
        // device.
        if (mDevice != nullptr) {
            if (mAttached) {
                mDevice->DetachRenderingThread();
            }
            mDevice->Finalize();
            mDevice = nullptr;
        }
        // Comes last because the device was created for the platform's window.
        mPlatform->Finalize();
    }

    void Attach()
    {
        // The flag is set only after the call returns, so an attach that throws is not followed by
        // a detach in TearDown.
        mDevice->AttachRenderingThread();
        mAttached = true;
    }

    // Needed before another thread attaches; the test should attach again before it ends if it
    // still holds device objects.
    void Detach()
    {
        mDevice->DetachRenderingThread();
        mAttached = false;
    }

    zv::Driver::GLRenderer* Renderer() { return mDevice->GetGLRenderer(); }

    zv::RefPtr<zv::Driver::ITexture> NewRenderTarget(int width, int height,
                                                     zv::TextureFormat format = zv::TextureFormat::R8G8B8A8)
    {
        // As in the other helpers, false makes the RefPtr take over the reference that the create
        // call returned.
        return zv::RefPtr<zv::Driver::ITexture>(mDevice->CreateRenderTarget(width, height, 1, format), false);
    }

    zv::RefPtr<zv::Driver::ITexture> NewTexture(int width, int height, zv::TextureFormat format,
                                                const void* data = nullptr)
    {
        return zv::RefPtr<zv::Driver::ITexture>(
            mDevice->CreateTexture(zv::Size(width, height), 1, format, data), false);
    }

    zv::RefPtr<zv::Driver::ITexture> NewDepthBuffer(int width, int height)
    {
        return zv::RefPtr<zv::Driver::ITexture>(mDevice->CreateDepthBuffer(width, height, zv::TextureFormat::D24S8),
                                                false);
    }

    zv::RefPtr<zv::PlatformManager> mPlatform = zv::NewObject<zv::PlatformManager>();
    // Belongs to the platform manager and is only borrowed here.
    zv::PlatformWindow* mWindow = nullptr;
    zv::RefPtr<zv::Driver::GLGraphicsDevice> mDevice;
    bool mAttached = false;
};

// The texture name behind an engine texture.
GLuint GLNameOf(zv::Driver::ITexture* texture);
