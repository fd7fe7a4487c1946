#include "Graphics/SwapChain.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/ISwapChain.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"

namespace zv {

namespace {

Driver::ISwapChain* DefaultSwapChainOf(Driver::IGraphicsDevice* device)
{
    Driver::ISwapChain* swapChain = device != nullptr ? device->GetDefaultSwapChain() : nullptr;
    if (swapChain == nullptr) {
        // An adopted host device presents through its owner, not here.
        ZV_THROW(NotImplementedException("The graphics device has no default swap chain."));
    }
    return swapChain;
}

}  // namespace

SwapChain::SwapChain(GraphicsManager* manager, bool isDefault) : mPresented(false), mIsDefault(isDefault)
{
    GraphicsResourceObject::Initialize(manager);
    mSpareCommandList = NewObject<RenderingCommandList>();
    if (!mIsDefault) {
        ZV_THROW(NotImplementedException("Only the default swap chain is supported."));
    }
    mDeviceObj = DefaultSwapChainOf(manager->GetGraphicsDevice());
    mBackBuffer = NewObject<RenderTarget>();
    mBackBuffer->InitializeDefaultBackBuffer(manager, true);
    mBackBuffer->AttachDefaultBackBuffer(mDeviceObj->GetBackBuffer());
    CreateDepthBuffer();
    // The first present has nothing to wait for.
    mPresented.SetTrue();
}

SwapChain::~SwapChain()
{
    // The last frame's present command still refers to the back buffer.
    GraphicsManager* manager = GetManager();
    RenderingThread* thread = manager != nullptr ? manager->GetRenderingThread() : nullptr;
    if (thread != nullptr) {
        thread->WaitForFlagOrFailure(mPresented);
    }
    if (mBackBuffer && mBackBuffer->GetDeviceObject() != nullptr) {
        mBackBuffer->DetachDefaultBackBuffer();
    }
    mSpareCommandList = nullptr;
    mBackBuffer = nullptr;
    mBackBufferDepth = nullptr;
    mDeviceObj = nullptr;
}

void SwapChain::CreateDepthBuffer()
{
    RefPtr<DepthBuffer> depth = NewObject<DepthBuffer>();
    depth->Initialize(GetCheckedManager(), mDeviceObj->GetBackBuffer()->GetSize(), TextureFormat::D24S8);
    mBackBufferDepth = depth;
}

void SwapChain::SetSpareCommandList(RenderingCommandList* list)
{
    mSpareCommandList = list;
}

void SwapChain::Resize(const Size& size)
{
    GraphicsManager* manager = GetCheckedManager();
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The swap chain has no device swap chain."));
    }
    if (RenderingThread* thread = manager->GetRenderingThread()) {
        // The rendering thread may be drawing into the back buffer.
        thread->WaitIdle();
    }
    mDeviceObj->Resize(size);
    // A device swap chain that resizes at its next reset (Direct3D 9) left
    // the device not Enabled; the reset makes the depth buffer then.
    if (manager->GetGraphicsDevice()->GetDeviceState() == Driver::DeviceState::Enabled) {
        ReplaceDepthBuffer();
    }
}

void SwapChain::ReplaceDepthBuffer()
{
    const RefPtr<DepthBuffer> old = mBackBufferDepth;
    CreateDepthBuffer();
    if (old) {
        GetCheckedManager()->OnBackBufferResized(mBackBuffer.Get(), old->GetSize(), old.Get(),
                                                 mBackBufferDepth.Get());
    }
}

void SwapChain::PresentDeviceSwapChain()
{
    mDeviceObj->Present(mBackBuffer->GetDeviceObject());
}

void SwapChain::Present()
{
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The swap chain has no device swap chain."));
    }
    if (GetCheckedManager()->IsThreaded()) {
        PresentThreaded();
    } else {
        PresentImmediate();
    }
}

void SwapChain::PresentImmediate()
{
    GraphicsManager* manager = GetCheckedManager();
    // A reset that failed at an earlier present is tried again first.
    ResetIfNeeded(true);
    PresentDeviceSwapChain();
    manager->GetPrimaryRenderingCommandList()->PostExecute();
    ResetIfNeeded(true);
}

bool SwapChain::TryResetDevice()
{
    if (GetCheckedManager()->IsThreaded()) {
        ZV_THROW(InvalidOperationException("Threaded swap chains reset at their present."));
    }
    try {
        ResetIfNeeded(true);
    } catch (const Exception& e) {
        Logger::WriteLine(Logger::Warning, "The device reset failed again: %s", e.GetMessage());
        return false;
    }
    return true;
}

void SwapChain::PresentThreaded()
{
    GraphicsManager* manager = GetCheckedManager();
    RenderingThread* thread = manager->GetRenderingThread();
    if (thread == nullptr) {
        ZV_THROW(InvalidOperationException("The threaded swap chain has no rendering thread."));
    }
    // A failed rendering thread never sets the flag. Its failure is raised
    // here and the frame dropped, so nothing more is queued for it.
    if (!thread->WaitForFlagOrFailure(mPresented)) {
        manager->GetPrimaryRenderingCommandList()->PostExecute();
        thread->RethrowFailure();
        ZV_THROW(InvalidOperationException("The rendering thread has ended."));
    }
    if (manager->GetGraphicsDevice()->GetDeviceState() != Driver::DeviceState::Enabled) {
        thread->WaitIdle();
        ResetIfNeeded(false);
    }
    mPresented.SetFalse();
    manager->GetRenderer()->PresentCommandList(this);
}

void SwapChain::ResetIfNeeded(bool immediate)
{
    GraphicsManager* manager = GetCheckedManager();
    Driver::IGraphicsDevice* device = manager->GetGraphicsDevice();
    const Driver::DeviceState state = device->GetDeviceState();
    if (state == Driver::DeviceState::Enabled) {
        return;
    }
    Driver::IRenderer* renderer = device->GetRenderer();
    // Paused means an earlier reset failed after the pause: only the reset
    // and the resume are left to do.
    if (state == Driver::DeviceState::Lost) {
        manager->PauseDevice();
        if (immediate) {
            renderer->LeaveRenderState();
        }
    }
    device->ResetDevice();
    // The device objects take their surfaces back before the renderer
    // rebinds them: Direct3D 9 refuses a render target 0 whose back buffer
    // has no surface yet, which is the case until OnResetDevice.
    manager->ResumeDevice();
    if (immediate) {
        renderer->EnterRenderState();
    }
    // A resize that waited for this reset gave the back buffer its size.
    if (mDeviceObj && mBackBufferDepth && mBackBufferDepth->GetSize() != mDeviceObj->GetBackBuffer()->GetSize()) {
        ReplaceDepthBuffer();
    }
}

void SwapChain::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    if (device != nullptr) {
        if (mIsDefault) {
            // A device without a default swap chain leaves this one
            // detached: Present and Resize refuse until another arrives.
            mDeviceObj = device->GetDefaultSwapChain();
            if (mDeviceObj && mBackBuffer->GetDeviceObject() == nullptr) {
                mBackBuffer->AttachDefaultBackBuffer(mDeviceObj->GetBackBuffer());
            }
        }
        return;
    }
    if (mIsDefault && mBackBuffer && mBackBuffer->GetDeviceObject() != nullptr) {
        mBackBuffer->DetachDefaultBackBuffer();
    }
    mDeviceObj = nullptr;
}

}  // namespace zv
