#pragma once

#include "Base/RefObject.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/DepthStencilState.h"
#include "Graphics/PrimitiveType.h"
#include "Graphics/RenderState.h"

#include <cstdint>

namespace zv {

struct ColorF;
struct Rect;

namespace Driver {

class IIndexBuffer;
class ITexture;
class IVertexBuffer;

// The device's one renderer. States are requested first and reach the
// device at the next clear or draw (FlushStates).
class IRenderer : public RefObject
{
public:
    static constexpr int MaxRenderTargets = 4;

    virtual void EnterRenderState() = 0;
    virtual void LeaveRenderState() = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void SetDepthStencilState(const DepthStencilState& state);
    virtual void SetRenderTarget(int index, ITexture* texture) = 0;
    virtual ITexture* GetRenderTarget(int index) = 0;
    virtual void SetDepthBuffer(ITexture* texture) = 0;
    virtual void SetViewport(const Rect& rect) = 0;
    virtual void Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil) = 0;
    virtual void DrawPrimitive(IVertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                               int primitiveCount) = 0;
    virtual void DrawPrimitiveIndexed(IVertexBuffer* vertexBuffer, IIndexBuffer* indexBuffer,
                                      PrimitiveType primitive, int startIndex, int primitiveCount) = 0;

    void SetRenderState(const RenderState& state) { mRequestedRenderState = state; }
    const RenderState& GetRequestedRenderState() const { return mRequestedRenderState; }
    const DepthStencilState& GetRequestedDepthStencilState() const { return mRequestedDepthStencilState; }

protected:
    // Back end: applies every part of newState that differs from oldState,
    // or every part when reset is set.
    virtual void OnUpdateRenderState(const RenderState& newState, const RenderState& oldState, bool reset) = 0;
    virtual void OnUpdateDepthStencilState(const DepthStencilState& newState, const DepthStencilState& oldState,
                                           bool reset) = 0;

    // Hands the requested states that differ from the current ones to the
    // back end; called first by Clear and the draws.
    void FlushStates();

    RenderState mRequestedRenderState;
    RenderState mCurrentRenderState;
    DepthStencilState mRequestedDepthStencilState;
    DepthStencilState mCurrentDepthStencilState;
};

}  // namespace Driver
}  // namespace zv
