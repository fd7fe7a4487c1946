#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/ITexture.h"

namespace zv {
namespace Driver {

class NullGraphicsDevice;

// Keeps what it is given and draws nothing; the parts of a state it would
// apply are reported as "Renderer.ApplyRenderState" and
// "Renderer.ApplyDepthStencilState" calls, one a part.
class NullRenderer : public IRenderer
{
public:
    explicit NullRenderer(NullGraphicsDevice* device) : mDevice(device) {}

    void EnterRenderState() override;
    void LeaveRenderState() override;
    void Begin() override;
    void End() override;
    void SetDepthStencilState(const DepthStencilState& state) override;
    void SetRenderTarget(int index, ITexture* texture) override;
    ITexture* GetRenderTarget(int index) override;
    void SetDepthBuffer(ITexture* texture) override;
    void SetViewport(const Rect& rect) override;
    void Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil) override;
    void DrawPrimitive(IVertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                       int primitiveCount) override;
    void DrawPrimitiveIndexed(IVertexBuffer* vertexBuffer, IIndexBuffer* indexBuffer, PrimitiveType primitive,
                              int startIndex, int primitiveCount) override;

    // Drops the bound targets, so that the device can go.
    void ReleaseTargets();

protected:
    void OnUpdateRenderState(const RenderState& newState, const RenderState& oldState, bool reset) override;
    void OnUpdateDepthStencilState(const DepthStencilState& newState, const DepthStencilState& oldState,
                                   bool reset) override;

private:
    NullGraphicsDevice* mDevice;  // outlives its renderer
    RefPtr<ITexture> mRenderTargets[MaxRenderTargets];
    RefPtr<ITexture> mDepthBuffer;
    Rect mViewport;
};

}  // namespace Driver
}  // namespace zv
