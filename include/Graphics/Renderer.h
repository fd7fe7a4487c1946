#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/DepthStencilState.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/IRendererPloxy.h"
#include "Graphics/PrimitiveType.h"
#include "Graphics/RenderState.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <utility>

namespace zv {

struct ColorF;
class IndexBuffer;
class RenderingCommandList;
class SwapChain;
class Texture;
class VertexBuffer;

namespace Driver {
class IRenderer;
}

namespace detail {
struct ContextState;
}

namespace Details {

// The engine's one way to the driver renderer. It keeps the state last
// asked for and turns every change, clear and draw into a device
// operation: run at once in immediate mode, recorded into the primary
// command list in threaded mode. Main thread only.
class Renderer : public GraphicsResourceObject, public detail::IRendererPloxy
{
public:
    static constexpr int MaxRenderTargets = 4;

    explicit Renderer(GraphicsManager* manager);
    ~Renderer() override;

    void Begin();
    void End();
    void SetRenderState(const RenderState& state);
    const RenderState& GetRenderState() const { return mRenderState; }
    void SetDepthStencilState(const DepthStencilState& state);
    const DepthStencilState& GetDepthStencilState() const { return mDepthStencilState; }
    // Index 0 to 3, else zv::ArgumentException with nothing changed.
    void SetRenderTarget(int index, Texture* texture);
    Texture* GetRenderTarget(int index) const;
    void SetDepthBuffer(Texture* texture);
    Texture* GetDepthBuffer() const { return mDepthBuffer.Get(); }
    void SetViewport(const Rect& rect);
    const Rect& GetViewport() const { return mViewport; }
    void Clear(ClearFlags flags, const ColorF& color, float z = 1.0f, uint8_t stencil = 0);
    void DrawPrimitive(VertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex, int primitiveCount);
    void DrawPrimitiveIndexed(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, PrimitiveType primitive,
                              int startIndex, int primitiveCount);
    // Pushes a drawing context's changed state through the setters, and
    // applies its shader pass when that changed.
    void FlushState(const detail::ContextState& state);

    RenderingCommandList* GetPrimaryCommandList() const { return mPrimaryCommandList.Get(); }
    // Threaded only: appends the swap chain's present, pushes the primary
    // list and takes the swap chain's spare list as the new primary one,
    // once the rendering thread has reset it.
    // The exchange is complete also when the push raises a stored
    // rendering failure, so nothing is recorded into a queued list.
    void PresentCommandList(SwapChain* swapChain);

    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

    // The renderer keeps no batch of its own.
    void Flush() override {}
    void OnActivated() override {}
    void OnDeactivated() override {}

private:
    // The driver renderer, or zv::InvalidOperationException while there is
    // no device.
    Driver::IRenderer* GetDriverRenderer() const;
    bool IsStandalone() const;

    // Records the command in threaded mode; runs it at once otherwise.
    template<typename TCommand, typename... Args>
    void Run(Args&&... args);

    // Borrowed from the device; null while the manager has none.
    Driver::IRenderer* mDriverRenderer;
    RefPtr<RenderingCommandList> mPrimaryCommandList;
    RenderState mRenderState;
    DepthStencilState mDepthStencilState;
    RefPtr<Texture> mRenderTargets[MaxRenderTargets];
    RefPtr<Texture> mDepthBuffer;
    Rect mViewport;
    // Serialises the list exchange.
    Mutex mPresentLock;
};

}  // namespace Details
}  // namespace zv
