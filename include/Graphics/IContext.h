#pragma once

#include "Base/Rect.h"
#include "Base/Size.h"
#include "Graphics/BlendFactor.h"
#include "Graphics/BlendMode.h"
#include "Graphics/BlendOp.h"
#include "Graphics/CompareFunc.h"
#include "Graphics/ContextState.h"
#include "Graphics/CullingMode.h"
#include "Graphics/FillMode.h"
#include "Graphics/StencilOp.h"

#include <cstdint>

namespace zv {

class GraphicsManager;

namespace Details {
class Renderer;
}

namespace detail {

class IRendererPloxy;

// The drawing state shared by the two drawing contexts, and the rule that
// lets several batching renderers share one device: before any state
// changes, the active renderer's batch is drawn; before a renderer draws,
// the changed state is pushed and that renderer becomes the active one.
// Main thread only.
class IContext
{
public:
    IContext();
    virtual ~IContext();
    IContext(const IContext&) = delete;
    IContext& operator=(const IContext&) = delete;

    // Render target 0 and the depth buffer start as the main swap chain's.
    void Initialize(GraphicsManager* manager);

    void SetRenderState(const RenderState& state);
    void SetAlphaBlendEnabled(bool enabled);
    void SetBlendOperation(BlendOp op);
    void SetSourceBlend(BlendFactor factor);
    void SetDestinationBlend(BlendFactor factor);
    void SetCulling(CullingMode mode);
    void SetFill(FillMode mode);
    void SetAlphaTestEnabled(bool enabled);
    void SetDepthStencilState(const DepthStencilState& state);
    void SetDepthTestEnabled(bool enabled);
    void SetDepthWriteEnabled(bool enabled);
    void SetDepthTestFunc(CompareFunc func);
    void SetStencilEnabled(bool enabled);
    void SetStencilFunc(CompareFunc func);
    void SetStencilReferenceValue(uint8_t value);
    void SetStencilFailOp(StencilOp op);
    void SetStencilDepthFailOp(StencilOp op);
    void SetStencilPassOp(StencilOp op);
    // Index 0 to 3; index 0 also sets the viewport to the target's size and
    // must not be null. Bad arguments are a zv::ArgumentException with
    // nothing changed.
    void SetRenderTarget(int index, Texture* texture);
    void SetDepthBuffer(Texture* texture);
    void SetViewport(const Rect& rect);
    // The same pass again counts as a change once its shader's values
    // changed.
    void SetShaderPass(ShaderPass* pass);
    void SetBlendMode(BlendMode mode);
    void ResetStates();

    const RenderState& GetRenderState() const { return mState.renderState; }
    const DepthStencilState& GetDepthStencilState() const { return mState.depthStencilState; }
    // zv::ArgumentException outside 0 to 3.
    Texture* GetRenderTarget(int index) const;
    Texture* GetDepthBuffer() const { return mState.depthBuffer.Get(); }
    const Rect& GetViewport() const { return mState.viewport; }
    ShaderPass* GetShaderPass() const { return mState.shaderPass; }
    ContextStateFlags GetModifiedFlags() const { return mState.modified; }
    IRendererPloxy* GetActiveRendererPloxy() const { return mActivePloxy; }

    // The back buffer changed size: a context on the old depth buffer takes
    // the new one, and one drawing into the back buffer over its whole old
    // area takes the whole new area. A batch recorded so far is drawn
    // first, with the state it was recorded under.
    void FollowBackBuffer(Texture* backBuffer, const Size& oldSize, Texture* oldDepth, Texture* newDepth);

    // Makes this the active context and draws the active renderer's batch.
    void OnStateChanging();
    void Flush() { OnStateChanging(); }
    // Called by every drawing operation before it forwards: pushes the
    // changed state and makes ploxy the active renderer (null: none).
    void SwitchActiveRendererPloxy(IRendererPloxy* ploxy);

    virtual void OnStateFlushRequested();
    virtual void OnPrimitiveFlushRequested();
    virtual void OnActivated();
    virtual void OnDeactivated();

protected:
    GraphicsManager* GetContextManager() const { return mManager; }
    Details::Renderer* GetContextRenderer() const { return mRenderer; }
    const ContextState& GetState() const { return mState; }

private:
    template<typename T>
    void Change(T& field, const T& value, int32_t flag);

    GraphicsManager* mManager;
    Details::Renderer* mRenderer;
    ContextState mState;
    IRendererPloxy* mActivePloxy;
};

}  // namespace detail
}  // namespace zv
