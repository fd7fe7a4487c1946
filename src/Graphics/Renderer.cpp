/*
 * Passes drawing calls to the driver renderer, either at once or through a command list that a
 * rendering thread executes later. The state setters and draw calls go through Run, which picks
 * one of the two ways. The setters also remember the last value, which in threaded mode may be
 * ahead of what the device has seen. PresentCommandList ends a threaded frame by handing over the
 * recorded list and continuing on the swap chain's spare one.
 */
#include "Graphics/Renderer.h"

#include "Base/Exception.h"
#include "Graphics/ContextState.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/IndexBuffer.h"
#include "Graphics/PresentCommand.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/ShaderPass.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture.h"
#include "Graphics/VertexBuffer.h"
#include "RendererCommands.h"
#include "Threading/MutexScopedLock.h"

namespace zv {
namespace Details {

namespace {

// Protects the access to mRenderTargets as well as the driver call; both -1 and MaxRenderTargets
// itself are refused.
void CheckTargetIndex(int index)
{
    if (index < 0 || index >= Renderer::MaxRenderTargets) {
        ZV_THROW(ArgumentException("Render target index %d is outside 0 to %d.", index,
                                   Renderer::MaxRenderTargets - 1));
    }
}

Driver::ITexture* DeviceTextureOf(Texture* texture)
{
    return texture != nullptr ? texture->GetDeviceObject() : nullptr;
}

}  // namespace

// A manager without a device is accepted here. Drawing then throws in GetDriverRenderer until
// OnChangeDevice supplies a device.
Renderer::Renderer(GraphicsManager* manager) : mDriverRenderer(nullptr)
{
    GraphicsResourceObject::Initialize(manager);
    Driver::IGraphicsDevice* device = manager->GetGraphicsDevice();
    mDriverRenderer = device != nullptr ? device->GetRenderer() : nullptr;
    mPrimaryCommandList = NewObject<RenderingCommandList>();
}

Renderer::~Renderer()
{
    // Commands recorded since the last present are not executed any more; the list only gets its
    // closing PostExecute call.
    if (mPrimaryCommandList) {
        mPrimaryCommandList->PostExecute();
    }
}

// The arguments must still be usable when the command executes, which in threaded mode is after
// this call has returned. In direct mode the command lives on the stack and is finished on return.
template<typename TCommand, typename... Args>
void Renderer::Run(Args&&... args)
{
    if (GetCheckedManager()->IsThreaded()) {
        mPrimaryCommandList->AddCommand<TCommand>(std::forward<Args>(args)...);
    } else {
        TCommand command(std::forward<Args>(args)...);
        command.Execute();
    }
}

// Throws instead of returning null, so a missing device is reported to the caller and not later,
// when a recorded command executes.
Driver::IRenderer* Renderer::GetDriverRenderer() const
{
    if (mDriverRenderer == nullptr) {
        ZV_THROW(InvalidOperationException("The renderer has no device to draw with."));
    }
    return mDriverRenderer;
}

bool Renderer::IsStandalone() const
{
    Driver::IGraphicsDevice* device = GetCheckedManager()->GetGraphicsDevice();
    if (device == nullptr) {
        ZV_THROW(InvalidOperationException("The renderer has no device to draw with."));
    }
    return device->IsStandalone();
}

void Renderer::Begin()
{
    Driver::IRenderer* renderer = GetDriverRenderer();
    // The standalone flag is read now, on the calling thread, and travels inside the command.
    Run<RenderCommand_Begin>(renderer, IsStandalone());
}

void Renderer::End()
{
    Driver::IRenderer* renderer = GetDriverRenderer();
    Run<RenderCommand_End>(renderer, IsStandalone());
}

void Renderer::SetRenderState(const RenderState& state)
{
    Run<RenderCommand_SetRenderState>(GetDriverRenderer(), state);
    // Remembered only after Run has succeeded, so an exception leaves the previous value in place.
    // The other setters keep the same order.
    mRenderState = state;
}

void Renderer::SetDepthStencilState(const DepthStencilState& state)
{
    Run<RenderCommand_SetDepthStencilState>(GetDriverRenderer(), state);
    mDepthStencilState = state;
}

void Renderer::SetRenderTarget(int index, Texture* texture)
{
    CheckTargetIndex(index);
    // The command receives the device texture, while the texture object itself is kept in
    // mRenderTargets. A null texture is passed on as null.
    Run<RenderCommand_SetRenderTarget>(GetDriverRenderer(), index, DeviceTextureOf(texture));
    mRenderTargets[index] = texture;
}

// Answers from the remembered targets without asking the driver, so it needs no wait for the
// rendering thread.
Texture* Renderer::GetRenderTarget(int index) const
{
    CheckTargetIndex(index);
    return mRenderTargets[index].Get();
}

void Renderer::SetDepthBuffer(Texture* texture)
{
    Run<RenderCommand_SetDepthBuffer>(GetDriverRenderer(), DeviceTextureOf(texture));
    mDepthBuffer = texture;
}

void Renderer::SetViewport(const Rect& rect)
{
    Run<RenderCommand_SetViewport>(GetDriverRenderer(), rect);
    mViewport = rect;
}

void Renderer::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    Run<RenderCommand_Clear>(GetDriverRenderer(), flags, color, z, stencil);
}

void Renderer::DrawPrimitive(VertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                             int primitiveCount)
{
    Run<RenderCommand_DrawPrimitive>(GetDriverRenderer(),
                                     vertexBuffer != nullptr ? vertexBuffer->GetDeviceObject() : nullptr, primitive,
                                     startVertex, primitiveCount);
}

void Renderer::DrawPrimitiveIndexed(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, PrimitiveType primitive,
                                    int startIndex, int primitiveCount)
{
    Run<RenderCommand_DrawPrimitiveIndexed>(
        GetDriverRenderer(), vertexBuffer != nullptr ? vertexBuffer->GetDeviceObject() : nullptr,
        indexBuffer != nullptr ? indexBuffer->GetDeviceObject() : nullptr, primitive, startIndex, primitiveCount);
}

// One changed common value sends the whole group again, including every target slot. The modified
// flags are only read here, so resetting them is up to the caller.
void Renderer::FlushState(const detail::ContextState& state)
{
    if (state.modified.TestFlag(detail::ContextStateFlags::CommonState)) {
        SetRenderState(state.renderState);
        SetDepthStencilState(state.depthStencilState);
        for (int i = 0; i < MaxRenderTargets; ++i) {
            SetRenderTarget(i, state.renderTargets[i].Get());
        }
        SetDepthBuffer(state.depthBuffer.Get());
        // Set after the targets, because some graphics APIs reset the viewport when a target is
        // bound.
        SetViewport(state.viewport);
    }
    // The pass is applied after the common state, and a set flag without a pass applies nothing.
    if (state.modified.TestFlag(detail::ContextStateFlags::ShaderPass) && state.shaderPass != nullptr) {
        state.shaderPass->Apply();
    }
}

void Renderer::PresentCommandList(SwapChain* swapChain)
{
    if (swapChain == nullptr) {
        ZV_THROW(ArgumentException("A null swap chain cannot be presented."));
    }
    RenderingThread* thread = GetCheckedManager()->GetRenderingThread();
    if (thread == nullptr) {
        ZV_THROW(InvalidOperationException("Command lists are handed over only in threaded mode."));
    }
    // Held through the wait, the push and the exchange, so two presents cannot take the same spare
    // list.
    MutexScopedLock lock(mPresentLock);
    // The spare list holds the previous frame, whose present command set
    // the presented flag while the rendering thread was still walking it:
    // it becomes the primary list only once the thread has reset it. The
    // thread resets every list it was handed, also after a failure or its
    // end, and the push below raises such a failure.
    swapChain->GetSpareCommandList()->WaitForIdle();
    // Added last, so the present executes after all the drawing recorded for this frame.
    mPrimaryCommandList->AddCreatedCommand<PresentCommand>(swapChain);
    // This reference keeps the list at hand after the exchange has replaced mPrimaryCommandList.
    const RefPtr<RenderingCommandList> pushed = mPrimaryCommandList;
    // With list A recorded and B spare, B becomes the primary list and A the spare. The next
    // present on this swap chain then waits for A, so recording gets at most one frame ahead of
    // the thread.
    const auto exchange = [&] {
        mPrimaryCommandList = swapChain->GetSpareCommandList();
        swapChain->SetSpareCommandList(pushed.Get());
    };
    try {
        thread->PushRender(pushed.Get());
    } catch (...) {
        // The list is queued all the same; recording must go elsewhere.
        exchange();
        throw;
    }
    exchange();
}

// Replaces only the driver pointer; the remembered states and targets stay as they are and are not
// sent to the new device here.
void Renderer::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    // Without a device nothing may draw until the next one arrives.
    mDriverRenderer = device != nullptr ? device->GetRenderer() : nullptr;
}

}  // namespace Details
}  // namespace zv
