/*
 * Stands in for a drawing renderer by reporting calls to the device as a name plus an argument
 * text, and by remembering the bound targets and viewport. Clears and draws first flush the
 * pending state through the base class, then report themselves. State changes are broken down by
 * tables that pair a field's name with a comparison, so that a single changed field can be
 * reported alone. Setters report before they validate, so a rejected binding still shows up as a
 * call but leaves the earlier binding in place.
 */
#include "Device/Null/NullRenderer.h"

#include "Base/Exception.h"
#include "Device/Null/CallText.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

namespace zv {
namespace Driver {

namespace {

// One comparable field of a state struct. The name becomes the argument text of the report, and
// differs decides whether a report is due when no reset is asked for.
template<typename TState>
struct StatePart
{
    const char* name;
    bool (*differs)(const TState& a, const TState& b);
};

// The field name is turned into a string, so the reported text cannot drift from the member
// compared. The lambda captures nothing, which is what lets it convert to the plain function
// pointer in StatePart. Negating == means a field type needs no != of its own.
#define ZV_STATE_PART(Type, Field) \
    {#Field, [](const Type& a, const Type& b) { return !(a.Field == b.Field); }}

// A field missing from this table is never reported, even when it changes, so a new RenderState
// field needs an entry here. The entry order is also the report order.
const StatePart<RenderState> RenderStateParts[] = {
    ZV_STATE_PART(RenderState, AlphaBlendEnabled), ZV_STATE_PART(RenderState, BlendOperation),
    ZV_STATE_PART(RenderState, SourceBlend),       ZV_STATE_PART(RenderState, DestinationBlend),
    ZV_STATE_PART(RenderState, Culling),           ZV_STATE_PART(RenderState, Fill),
    ZV_STATE_PART(RenderState, AlphaTestEnabled),
};

const StatePart<DepthStencilState> DepthStencilStateParts[] = {
    ZV_STATE_PART(DepthStencilState, DepthTestEnabled),   ZV_STATE_PART(DepthStencilState, DepthWriteEnabled),
    ZV_STATE_PART(DepthStencilState, DepthTestFunc),      ZV_STATE_PART(DepthStencilState, StencilEnabled),
    ZV_STATE_PART(DepthStencilState, StencilFunc),        ZV_STATE_PART(DepthStencilState, StencilReferenceValue),
    ZV_STATE_PART(DepthStencilState, StencilFailOp),      ZV_STATE_PART(DepthStencilState, StencilDepthFailOp),
    ZV_STATE_PART(DepthStencilState, StencilPassOp),
};

#undef ZV_STATE_PART

// Makes one device call for each part that differs, or for each part in the table on a reset. If
// only Culling changed, the render state table yields a single call with the text "Culling"; with
// reset set it yields seven. N is deduced from the array, so tables of different lengths share
// this code.
template<typename TState, size_t N>
void ReportParts(NullGraphicsDevice* device, const char* callName, const StatePart<TState> (&parts)[N],
                 const TState& newState, const TState& oldState, bool reset)
{
    for (const StatePart<TState>& part : parts) {
        if (reset || part.differs(newState, oldState)) {
            device->OnDriverCall(callName, part.name);
        }
    }
}

void CheckTargetIndex(int index)
{
    if (index < 0 || index >= IRenderer::MaxRenderTargets) {
        ZV_THROW(ArgumentException("Render target index %d is outside 0 to 3.", index));
    }
}

}  // namespace

void NullRenderer::EnterRenderState()
{
    mDevice->OnDriverCall("Renderer.EnterRenderState", "");
    // Passing true for reset reports the full tables whatever the current states hold, since the
    // device's state cannot be assumed on entry. The assignments below must come after these
    // calls, which still receive the old values.
    OnUpdateRenderState(mRequestedRenderState, mCurrentRenderState, true);
    OnUpdateDepthStencilState(mRequestedDepthStencilState, mCurrentDepthStencilState, true);
    mCurrentRenderState = mRequestedRenderState;
    mCurrentDepthStencilState = mRequestedDepthStencilState;
}

void NullRenderer::LeaveRenderState()
{
    mDevice->OnDriverCall("Renderer.LeaveRenderState", "");
}

void NullRenderer::Begin()
{
    mDevice->OnDriverCall("Renderer.Begin", "");
}

void NullRenderer::End()
{
    mDevice->OnDriverCall("Renderer.End", "");
}

void NullRenderer::SetDepthStencilState(const DepthStencilState& state)
{
    mDevice->OnDriverCall("Renderer.SetDepthStencilState", "");
    IRenderer::SetDepthStencilState(state);
}

void NullRenderer::SetRenderTarget(int index, ITexture* texture)
{
    mDevice->OnDriverCall("Renderer.SetRenderTarget", detail::CallText(index, texture));
    CheckTargetIndex(index);
    // A null texture skips this check and empties the slot. A texture of the wrong type throws
    // before the slot is written.
    if (texture != nullptr && texture->GetTextureType() != TextureType::RenderTarget) {
        ZV_THROW(ArgumentException("Only render targets can be bound as colour targets."));
    }
    mRenderTargets[index] = texture;
}

ITexture* NullRenderer::GetRenderTarget(int index)
{
    CheckTargetIndex(index);
    return mRenderTargets[index].Get();
}

void NullRenderer::SetDepthBuffer(ITexture* texture)
{
    mDevice->OnDriverCall("Renderer.SetDepthBuffer", detail::CallText(texture));
    if (texture != nullptr && texture->GetTextureType() != TextureType::DepthBuffer) {
        ZV_THROW(ArgumentException("Only depth buffers can be bound as the depth buffer."));
    }
    mDepthBuffer = texture;
}

void NullRenderer::SetViewport(const Rect& rect)
{
    mDevice->OnDriverCall("Renderer.SetViewport", detail::CallText(rect.x, rect.y, rect.width, rect.height));
    mViewport = rect;
}

void NullRenderer::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    // Flushing ahead of the report puts any state calls it makes before the clear they belong to;
    // the two draw methods keep the same order.
    FlushStates();
    // The stencil value is widened to int because uint8_t is usually a character type and could
    // otherwise be formatted as a character.
    mDevice->OnDriverCall("Renderer.Clear", detail::CallText(static_cast<int32_t>(flags), color.r, color.g, color.b,
                                                             color.a, z, static_cast<int>(stencil)));
}

void NullRenderer::DrawPrimitive(IVertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                                 int primitiveCount)
{
    FlushStates();
    mDevice->OnDriverCall("Renderer.DrawPrimitive",
                          detail::CallText(vertexBuffer, primitive, startVertex, primitiveCount));
}

void NullRenderer::DrawPrimitiveIndexed(IVertexBuffer* vertexBuffer, IIndexBuffer* indexBuffer,
                                        PrimitiveType primitive, int startIndex, int primitiveCount)
{
    FlushStates();
    mDevice->OnDriverCall("Renderer.DrawPrimitiveIndexed",
                          detail::CallText(vertexBuffer, indexBuffer, primitive, startIndex, primitiveCount));
}

// Sets the slots directly instead of going through SetRenderTarget and SetDepthBuffer, so
// releasing makes no device calls.
void NullRenderer::ReleaseTargets()
{
    for (RefPtr<ITexture>& target : mRenderTargets) {
        target = nullptr;
    }
    mDepthBuffer = nullptr;
}

void NullRenderer::OnUpdateRenderState(const RenderState& newState, const RenderState& oldState, bool reset)
{
    ReportParts(mDevice, "Renderer.ApplyRenderState", RenderStateParts, newState, oldState, reset);
}

void NullRenderer::OnUpdateDepthStencilState(const DepthStencilState& newState, const DepthStencilState& oldState,
                                             bool reset)
{
    ReportParts(mDevice, "Renderer.ApplyDepthStencilState", DepthStencilStateParts, newState, oldState, reset);
}

}  // namespace Driver
}  // namespace zv
