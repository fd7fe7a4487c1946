/*
 * Keeps the state of a drawing context and sends it to the renderer only when something is about
 * to be drawn. A setter that finds a difference first flushes what was batched under the old
 * state, then stores the value and marks its group in mState.modified. SwitchActiveRendererPloxy,
 * called before drawing, hands marked state to the renderer and changes the active ploxy. Contexts
 * take turns through the manager, and one that becomes active marks its whole state, because
 * another context may have sent different state in between.
 */
#include "Graphics/IContext.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/IRendererPloxy.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/Shader.h"
#include "Graphics/ShaderPass.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture.h"

namespace zv {
namespace detail {

namespace {

// One row of the table below, holding the settings that SetBlendMode applies together. With Add,
// SourceAlpha and One, a source of 0.4 at alpha 0.5 over a destination of 0.3 gives 0.4 * 0.5 +
// 0.3 = 0.5.
struct BlendPreset
{
    bool enabled;
    BlendOp op;
    BlendFactor source;
    BlendFactor destination;
};

// Indexed by BlendMode.
const BlendPreset BlendPresets[] = {
    {false, BlendOp::Add, BlendFactor::One, BlendFactor::Zero},
    {true, BlendOp::Add, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha},
    {true, BlendOp::Add, BlendFactor::SourceAlpha, BlendFactor::One},
    {true, BlendOp::Add, BlendFactor::One, BlendFactor::One},
    {true, BlendOp::ReverseSubtract, BlendFactor::SourceAlpha, BlendFactor::One},
    {true, BlendOp::ReverseSubtract, BlendFactor::One, BlendFactor::One},
    {true, BlendOp::Add, BlendFactor::Zero, BlendFactor::SourceColor},
};

// Follows the table, so its seven rows accept the indices 0 to 6 and a new row widens that range.
constexpr int BlendPresetCount = static_cast<int>(sizeof(BlendPresets) / sizeof(BlendPresets[0]));

void CheckTargetIndex(int index)
{
    if (index < 0 || index >= ContextState::MaxRenderTargets) {
        ZV_THROW(ArgumentException("Render target index %d is outside 0 to %d.", index,
                                   ContextState::MaxRenderTargets - 1));
    }
}

}  // namespace

IContext::IContext() : mManager(nullptr), mRenderer(nullptr), mActivePloxy(nullptr) {}

IContext::~IContext() = default;

// Binds the back buffer and its depth buffer with a viewport over the whole buffer, and marks
// everything so that the first draw sends the full state. The manager must already have its
// renderer and main swap chain. A context left without a manager throws in
// SwitchActiveRendererPloxy.
void IContext::Initialize(GraphicsManager* manager)
{
    ZV_ASSERT(manager != nullptr);
    if (manager == nullptr) {
        return;
    }
    mManager = manager;
    mRenderer = manager->GetRenderer();
    mActivePloxy = nullptr;
    SwapChain* swapChain = manager->GetMainSwapChain();
    if (swapChain == nullptr) {
        ZV_THROW(NotImplementedException("A drawing context needs the main swap chain."));
    }
    RenderTarget* backBuffer = swapChain->GetBackBuffer();
    mState.renderTargets[0] = backBuffer;
    mState.viewport = Rect(0, 0, backBuffer->GetWidth(), backBuffer->GetHeight());
    mState.depthBuffer = swapChain->GetBackBufferDepth();
    mState.modified = ContextStateFlags::All;
}

// Shared body of most setters. OnStateChanging flushes the pending batch, which still belongs to
// the old value, so the field may be written only after it. An equal value returns early and
// leaves the batch open. The flag is added last, because activating the context inside
// OnStateChanging overwrites the modified flags.
template<typename T>
void IContext::Change(T& field, const T& value, int32_t flag)
{
    if (field == value) {
        return;
    }
    OnStateChanging();
    field = value;
    mState.modified |= flag;
}

// Compares and stores the state as a whole, so several differing members cost one flush request,
// where the single setters below make one for each.
void IContext::SetRenderState(const RenderState& state)
{
    Change(mState.renderState, state, ContextStateFlags::CommonState);
}

void IContext::SetAlphaBlendEnabled(bool enabled)
{
    Change(mState.renderState.AlphaBlendEnabled, enabled, ContextStateFlags::CommonState);
}

void IContext::SetBlendOperation(BlendOp op)
{
    Change(mState.renderState.BlendOperation, op, ContextStateFlags::CommonState);
}

void IContext::SetSourceBlend(BlendFactor factor)
{
    Change(mState.renderState.SourceBlend, factor, ContextStateFlags::CommonState);
}

void IContext::SetDestinationBlend(BlendFactor factor)
{
    Change(mState.renderState.DestinationBlend, factor, ContextStateFlags::CommonState);
}

void IContext::SetCulling(CullingMode mode)
{
    Change(mState.renderState.Culling, mode, ContextStateFlags::CommonState);
}

void IContext::SetFill(FillMode mode)
{
    Change(mState.renderState.Fill, mode, ContextStateFlags::CommonState);
}

void IContext::SetAlphaTestEnabled(bool enabled)
{
    Change(mState.renderState.AlphaTestEnabled, enabled, ContextStateFlags::CommonState);
}

void IContext::SetDepthStencilState(const DepthStencilState& state)
{
    Change(mState.depthStencilState, state, ContextStateFlags::CommonState);
}

void IContext::SetDepthTestEnabled(bool enabled)
{
    Change(mState.depthStencilState.DepthTestEnabled, enabled, ContextStateFlags::CommonState);
}

void IContext::SetDepthWriteEnabled(bool enabled)
{
    Change(mState.depthStencilState.DepthWriteEnabled, enabled, ContextStateFlags::CommonState);
}

void IContext::SetDepthTestFunc(CompareFunc func)
{
    Change(mState.depthStencilState.DepthTestFunc, func, ContextStateFlags::CommonState);
}

void IContext::SetStencilEnabled(bool enabled)
{
    Change(mState.depthStencilState.StencilEnabled, enabled, ContextStateFlags::CommonState);
}

void IContext::SetStencilFunc(CompareFunc func)
{
    Change(mState.depthStencilState.StencilFunc, func, ContextStateFlags::CommonState);
}

void IContext::SetStencilReferenceValue(uint8_t value)
{
    Change(mState.depthStencilState.StencilReferenceValue, value, ContextStateFlags::CommonState);
}

void IContext::SetStencilFailOp(StencilOp op)
{
    Change(mState.depthStencilState.StencilFailOp, op, ContextStateFlags::CommonState);
}

void IContext::SetStencilDepthFailOp(StencilOp op)
{
    Change(mState.depthStencilState.StencilDepthFailOp, op, ContextStateFlags::CommonState);
}

void IContext::SetStencilPassOp(StencilOp op)
{
    Change(mState.depthStencilState.StencilPassOp, op, ContextStateFlags::CommonState);
}

// A new target 0 also resets the viewport to the whole texture: a 256 by 256 texture gives Rect(0,
// 0, 256, 256). A custom viewport therefore has to be set afterwards. Other targets may be null
// and leave the viewport alone, and so does binding the same texture again.
void IContext::SetRenderTarget(int index, Texture* texture)
{
    CheckTargetIndex(index);
    if (index == 0 && texture == nullptr) {
        ZV_THROW(ArgumentException("Render target 0 cannot be null."));
    }
    if (mState.renderTargets[index].Get() == texture) {
        return;
    }
    OnStateChanging();
    // The new reference is taken before the old one goes.
    mState.renderTargets[index] = texture;
    if (index == 0) {
        mState.viewport = Rect(0, 0, texture->GetWidth(), texture->GetHeight());
    }
    mState.modified |= ContextStateFlags::CommonState;
}

// Handles a back buffer that changed size but is still the same texture object, which
// SetRenderTarget would take for no change. The depth buffer is swapped only if the old one is
// bound, and the viewport only if it covered the old size exactly: after a resize from 800 by 600,
// Rect(0, 0, 800, 600) follows, while Rect(0, 0, 400, 300) stays.
void IContext::FollowBackBuffer(Texture* backBuffer, const Size& oldSize, Texture* oldDepth, Texture* newDepth)
{
    const bool depth = oldDepth != nullptr && mState.depthBuffer.Get() == oldDepth;
    const bool viewport = backBuffer != nullptr && mState.renderTargets[0].Get() == backBuffer &&
                          mState.viewport == Rect(0, 0, oldSize.width, oldSize.height);
    if (!depth && !viewport) {
        return;
    }
    // Flushes the batch before the state changes, but unlike OnStateChanging it does not make this
    // context the active one.
    OnPrimitiveFlushRequested();
    if (depth) {
        mState.depthBuffer = newDepth;
    }
    if (viewport) {
        mState.viewport = Rect(0, 0, backBuffer->GetWidth(), backBuffer->GetHeight());
    }
    mState.modified |= ContextStateFlags::CommonState;
}

Texture* IContext::GetRenderTarget(int index) const
{
    CheckTargetIndex(index);
    return mState.renderTargets[index].Get();
}

// Null is accepted here, unlike for render target 0, and the viewport is not touched.
void IContext::SetDepthBuffer(Texture* texture)
{
    if (mState.depthBuffer.Get() == texture) {
        return;
    }
    OnStateChanging();
    mState.depthBuffer = texture;
    mState.modified |= ContextStateFlags::CommonState;
}

void IContext::SetViewport(const Rect& rect)
{
    Change(mState.viewport, rect, ContextStateFlags::CommonState);
}

// Setting the same pass again still counts as a change while its shader reports IsModified, so the
// pass is marked to be sent again. A null pass clears both the shader and the pass.
void IContext::SetShaderPass(ShaderPass* pass)
{
    Shader* shader = pass != nullptr ? pass->GetOwnerShader() : nullptr;
    if (pass == mState.shaderPass && (shader == nullptr || !shader->IsModified())) {
        return;
    }
    OnStateChanging();
    mState.shader = shader;
    mState.shaderPass = pass;
    mState.modified |= ContextStateFlags::ShaderPass;
}

// Goes through the single setters, so only settings that differ cause a flush: moving from the
// table's second row to its third changes just the destination factor. A mode outside the table
// leaves the state as it was.
void IContext::SetBlendMode(BlendMode mode)
{
    const int index = mode.GetValue();
    ZV_ASSERT(index >= 0 && index < BlendPresetCount);
    if (index < 0 || index >= BlendPresetCount) {
        return;
    }
    const BlendPreset& preset = BlendPresets[index];
    SetAlphaBlendEnabled(preset.enabled);
    SetBlendOperation(preset.op);
    SetSourceBlend(preset.source);
    SetDestinationBlend(preset.destination);
}

// Restores the blend, culling, fill, alpha test, depth and stencil settings. Render targets, depth
// buffer, viewport and shader pass keep their values, and settings already at their default cause
// no flush.
void IContext::ResetStates()
{
    const RenderState& render = RenderState::Default;
    SetAlphaBlendEnabled(render.AlphaBlendEnabled);
    SetBlendOperation(render.BlendOperation);
    SetSourceBlend(render.SourceBlend);
    SetDestinationBlend(render.DestinationBlend);
    SetCulling(render.Culling);
    SetFill(render.Fill);
    SetAlphaTestEnabled(render.AlphaTestEnabled);
    const DepthStencilState& depth = DepthStencilState::Default;
    SetDepthTestEnabled(depth.DepthTestEnabled);
    SetDepthWriteEnabled(depth.DepthWriteEnabled);
    SetDepthTestFunc(depth.DepthTestFunc);
    SetStencilEnabled(depth.StencilEnabled);
    SetStencilFunc(depth.StencilFunc);
    SetStencilReferenceValue(depth.StencilReferenceValue);
    SetStencilFailOp(depth.StencilFailOp);
    SetStencilDepthFailOp(depth.StencilDepthFailOp);
    SetStencilPassOp(depth.StencilPassOp);
}

// Has to run before a new value is stored. The switch first lets another active context finish
// under its own state, and then this context flushes its own batch. Before Initialize there is no
// manager and the switch is skipped.
void IContext::OnStateChanging()
{
    if (mManager != nullptr) {
        mManager->SwitchActiveContext(this);
    }
    OnPrimitiveFlushRequested();
}

// Called before drawing, in a fixed order: this context becomes active, marked state is sent, then
// the ploxy changes. State can go out ahead of the old ploxy's OnDeactivated because the setters
// flushed its batch before they changed anything.
void IContext::SwitchActiveRendererPloxy(IRendererPloxy* ploxy)
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The drawing context is not initialized."));
    }
    mManager->SwitchActiveContext(this);
    if (!mState.modified.TestFlag(ContextStateFlags::None)) {
        OnStateFlushRequested();
        // Cleared only after the flush has returned, so one that throws leaves the changes marked
        // for the next draw.
        mState.modified = ContextStateFlags::None;
    }
    if (ploxy != mActivePloxy) {
        if (mActivePloxy != nullptr) {
            mActivePloxy->OnDeactivated();
        }
        mActivePloxy = ploxy;
        if (mActivePloxy != nullptr) {
            mActivePloxy->OnActivated();
        }
    }
}

void IContext::OnStateFlushRequested()
{
    mRenderer->FlushState(mState);
}

void IContext::OnPrimitiveFlushRequested()
{
    if (mActivePloxy != nullptr) {
        mActivePloxy->Flush();
    }
}

// Another context may have sent its own state in the meantime, so nothing counts as already sent
// and the next draw sends it all.
void IContext::OnActivated()
{
    mState.modified = ContextStateFlags::All;
}

void IContext::OnDeactivated()
{
    IRendererPloxy* old = mActivePloxy;
    // Cleared before the call, so that a flush requested during the ploxy's OnDeactivated finds
    // none active. The next drawing call then activates its ploxy anew.
    mActivePloxy = nullptr;
    if (old != nullptr) {
        old->OnDeactivated();
    }
}

}  // namespace detail
}  // namespace zv
