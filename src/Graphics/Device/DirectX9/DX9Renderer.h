#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IRenderer.h"

#include <d3d9.h>

namespace zv {
namespace Driver {

class DX9GraphicsDevice;
class DX9IndexBuffer;
class DX9ShaderPass;
class DX9StateCache;
class DX9VertexBuffer;

// Turns the engine's states into Direct3D render states, only what
// changed, and saves the states it changes when drawing begins, so that a
// host application's device gets them back when drawing ends. Its state
// calls go through the device's state cache, which drops those that would
// set what the device holds; the cache knows nothing when drawing begins
// (the host, or a reset, may have changed anything) nor after it ends.
class DX9Renderer : public IRenderer
{
public:
    static constexpr int SavedRenderStateCount = 13;

    explicit DX9Renderer(DX9GraphicsDevice* device);
    ~DX9Renderer() override;

    void EnterRenderState() override;
    void LeaveRenderState() override;
    void Begin() override;
    void End() override;
    // A texture that is not a render target: zv::ArgumentException.
    void SetRenderTarget(int index, ITexture* texture) override;
    ITexture* GetRenderTarget(int index) override;
    // A texture that is not a depth buffer: zv::ArgumentException.
    void SetDepthBuffer(ITexture* texture) override;
    void SetViewport(const Rect& rect) override;
    void Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil) override;
    // A range past the buffer's vertices: zv::ArgumentException.
    void DrawPrimitive(IVertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                       int primitiveCount) override;
    // Ranges past either buffer: zv::ArgumentException; one buffer dynamic
    // and the other static: zv::InvalidOperationException.
    void DrawPrimitiveIndexed(IVertexBuffer* vertexBuffer, IIndexBuffer* indexBuffer, PrimitiveType primitive,
                              int startIndex, int primitiveCount) override;

    virtual void SetVertexBuffer(IVertexBuffer* buffer);
    virtual void SetIndexBuffer(IIndexBuffer* buffer);

    // The effect pass begun on the device and not ended yet; the renderer
    // holds one reference to it.
    void SetCurrentShaderPass(DX9ShaderPass* pass);
    DX9ShaderPass* GetCurrentShaderPass() const { return mCurrentShaderPass.Get(); }

    void OnLostDevice() {}
    void OnResetDevice() {}
    // Drops every binding; the device's Finalize calls it.
    void ReleaseBindings();
    const Rect& GetViewport() const { return mViewport; }
    void SetSaveDeviceStates(bool save) { mSaveDeviceStates = save; }

protected:
    void OnUpdateRenderState(const RenderState& newState, const RenderState& oldState, bool reset) override;
    void OnUpdateDepthStencilState(const DepthStencilState& newState, const DepthStencilState& oldState,
                                   bool reset) override;

private:
    void SetRenderTarget(int index, ITexture* texture, bool reset);
    void SetDepthBuffer(ITexture* texture, bool reset);
    void SetVertexBuffer(IVertexBuffer* buffer, bool reset);
    void SetIndexBuffer(IIndexBuffer* buffer, bool reset);
    void SetState(D3DRENDERSTATETYPE state, DWORD value);
    void ReleaseSaved();
    void EndCurrentShaderPass();

    DX9GraphicsDevice* mDevice;
    IDirect3DDevice9* mD3DDevice;
    DX9StateCache* mStateCache;
    Rect mViewport;
    RefPtr<DX9VertexBuffer> mVertexBuffer;
    RefPtr<DX9IndexBuffer> mIndexBuffer;
    RefPtr<ITexture> mRenderTargets[MaxRenderTargets];
    RefPtr<ITexture> mDepthBuffer;
    RefPtr<DX9ShaderPass> mCurrentShaderPass;

    DWORD mSavedFVF = 0;
    DWORD mSavedStates[SavedRenderStateCount] = {};
    IDirect3DVertexShader9* mSavedVertexShader = nullptr;
    IDirect3DPixelShader9* mSavedPixelShader = nullptr;
    IDirect3DVertexDeclaration9* mSavedDeclaration = nullptr;
    IDirect3DBaseTexture9* mSavedTexture = nullptr;
    bool mStatesSaved = false;
    bool mSceneBegun = false;
    bool mSaveDeviceStates = true;
};

}  // namespace Driver
}  // namespace zv
