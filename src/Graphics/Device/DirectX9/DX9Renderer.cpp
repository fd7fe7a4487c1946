/*
 * Carries out the engine's drawing on a Direct3D 9 device: render states, targets, buffers, clears
 * and draws. EnterRenderState sends the complete state at the start of a frame and can save the
 * host's states first; LeaveRenderState ends the current shader pass and gives saved states back.
 * In between, the setters skip what is already bound, and render states, declarations, streams and
 * indices pass through the state cache shared with the device object. Clear and the draw calls
 * flush pending states before they reach the device.
 */
#include "Device/DirectX9/DX9Renderer.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9IndexBuffer.h"
#include "Device/DirectX9/DX9ShaderPass.h"
#include "Device/DirectX9/DX9StateCache.h"
#include "Device/DirectX9/DX9TextureBase.h"
#include "Device/DirectX9/DX9VertexBuffer.h"
#include "Graphics/ColorF.h"

namespace zv {
namespace Driver {

namespace {

// The states EnterRenderState saves, in saving and restoring order.
constexpr D3DRENDERSTATETYPE SavedStates[DX9Renderer::SavedRenderStateCount] = {
    D3DRS_ALPHABLENDENABLE, D3DRS_BLENDOP,      D3DRS_DESTBLEND,        D3DRS_SRCBLEND, D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,        D3DRS_ZENABLE,      D3DRS_ZWRITEENABLE,     D3DRS_ALPHATESTENABLE,
    D3DRS_CULLMODE,         D3DRS_COLORVERTEX,  D3DRS_LIGHTING,         D3DRS_SHADEMODE,
};

// Indexed by the engine values.
constexpr DWORD BlendOpTable[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN,
                                  D3DBLENDOP_MAX};
// The order must follow the engine's enumeration: a new blend factor needs its entry at the
// matching position.
constexpr DWORD BlendFactorTable[] = {D3DBLEND_ZERO,         D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,
                                      D3DBLEND_INVSRCCOLOR,  D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA,
                                      D3DBLEND_DESTCOLOR,    D3DBLEND_INVDESTCOLOR, D3DBLEND_DESTALPHA,
                                      D3DBLEND_INVDESTALPHA};
constexpr DWORD CullTable[] = {D3DCULL_NONE, D3DCULL_CCW, D3DCULL_CW};
constexpr DWORD FillTable[] = {D3DFILL_SOLID, D3DFILL_WIREFRAME, D3DFILL_POINT};
// As the first entry, D3DCMP_NEVER is also what an invalid comparison value turns into.
constexpr DWORD CompareTable[] = {D3DCMP_NEVER,   D3DCMP_LESS,         D3DCMP_LESSEQUAL, D3DCMP_GREATER,
                                  D3DCMP_GREATEREQUAL, D3DCMP_EQUAL, D3DCMP_NOTEQUAL,  D3DCMP_ALWAYS};
constexpr DWORD StencilOpTable[] = {D3DSTENCILOP_KEEP, D3DSTENCILOP_REPLACE};

// A value from outside the enumeration takes the table's first entry.
template<size_t N>
DWORD Lookup(const DWORD (&table)[N], int value)
{
    // The table's length comes from its type, so each table is checked against its own size.
    // CullTable has 3 entries: 2 gives D3DCULL_CW, and 3 falls back to D3DCULL_NONE.
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : table[0];
}

// Triangle lists and unknown values share the default.
D3DPRIMITIVETYPE ToD3DPrimitive(PrimitiveType primitive)
{
    switch (primitive) {
    case PrimitiveType::TriangleStrip:
        return D3DPT_TRIANGLESTRIP;
    case PrimitiveType::LineList:
        return D3DPT_LINELIST;
    case PrimitiveType::LineStrip:
        return D3DPT_LINESTRIP;
    case PrimitiveType::PointList:
        return D3DPT_POINTLIST;
    default:
        return D3DPT_TRIANGLELIST;
    }
}

// Vertices that primitiveCount primitives of that type take.
int64_t VerticesOf(D3DPRIMITIVETYPE type, int64_t primitiveCount)
{
    // Ten triangles take 12 vertices as a strip and 30 as a list. The 64-bit type keeps the
    // product from overflowing for large counts, which the range checks of the draw calls rely on.
    switch (type) {
    case D3DPT_TRIANGLESTRIP:
        return primitiveCount + 2;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_POINTLIST:
        return primitiveCount;
    default:
        return primitiveCount * 3;
    }
}

BYTE ToByte(float channel)
{
    const float scaled = channel * 255.0f;
    // Written as a negation so that NaN also ends up here, since a comparison with NaN is false.
    // Converting NaN or a negative value to BYTE would be undefined.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    // The fraction is cut off: 0.5 becomes 127.5 and then 127.
    return scaled >= 255.0f ? 255 : static_cast<BYTE>(scaled);
}

// An unchecked cast: the texture must have been created by this back end.
DX9TextureBase* AsDX9Texture(ITexture* texture)
{
    return static_cast<DX9TextureBase*>(texture);
}

}  // namespace

DX9Renderer::DX9Renderer(DX9GraphicsDevice* device)
    : mDevice(device), mD3DDevice(device->GetIDirect3DDevice9()), mStateCache(device->GetStateCache())
{
    D3DVIEWPORT9 viewport = {};
    // Starts with the size of the device's current viewport, placed at the origin. If the query
    // fails, the member keeps its initial value.
    if (SUCCEEDED(mD3DDevice->GetViewport(&viewport))) {
        mViewport = Rect(0, 0, static_cast<int>(viewport.Width), static_cast<int>(viewport.Height));
    }
}

DX9Renderer::~DX9Renderer()
{
    ReleaseSaved();
}

// Drops the references to buffers, targets and saved host objects, so that the renderer does not
// keep them alive. Apart from ending the shader pass it sends nothing to the device; the next
// EnterRenderState binds what is set by then.
void DX9Renderer::ReleaseBindings()
{
    EndCurrentShaderPass();
    mVertexBuffer = nullptr;
    mIndexBuffer = nullptr;
    for (RefPtr<ITexture>& target : mRenderTargets) {
        target = nullptr;
    }
    mDepthBuffer = nullptr;
    ReleaseSaved();
}

// The device's Get calls add a reference to each object they return, and these are given back
// here. Clearing the flag keeps LeaveRenderState from restoring a set that is gone.
void DX9Renderer::ReleaseSaved()
{
    ReleaseCom(mSavedVertexShader);
    ReleaseCom(mSavedPixelShader);
    ReleaseCom(mSavedDeclaration);
    ReleaseCom(mSavedTexture);
    mStatesSaved = false;
}

void DX9Renderer::SetState(D3DRENDERSTATETYPE state, DWORD value)
{
    ZV_DX9_CHECK(mStateCache->SetRenderState(state, value));
}

void DX9Renderer::EnterRenderState()
{
    // Whatever ran since the last frame may have set the device: the whole
    // state is sent.
    mStateCache->Invalidate();
    // Saving has to come before the first SetState below, or the engine's own values would be
    // recorded as the host's.
    if (mSaveDeviceStates) {
        // Frees what an earlier call saved if no LeaveRenderState followed; the Get calls would
        // otherwise overwrite pointers that still own references.
        ReleaseSaved();
        for (int i = 0; i < SavedRenderStateCount; ++i) {
            mD3DDevice->GetRenderState(SavedStates[i], &mSavedStates[i]);
        }
        mD3DDevice->GetVertexShader(&mSavedVertexShader);
        mD3DDevice->GetPixelShader(&mSavedPixelShader);
        mD3DDevice->GetVertexDeclaration(&mSavedDeclaration);
        mD3DDevice->GetTexture(0, &mSavedTexture);
        mD3DDevice->GetFVF(&mSavedFVF);
        mStatesSaved = true;
    }
    SetState(D3DRS_COLORVERTEX, TRUE);
    SetState(D3DRS_LIGHTING, TRUE);
    SetState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    SetState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    SetState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    SetState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    ZV_DX9_CHECK(mStateCache->SetTexture(0, nullptr));
    ZV_DX9_CHECK(mStateCache->SetFVF(0));
    // New and old state are the same object here, so a comparison would find no change; the reset
    // argument sends each field regardless.
    OnUpdateRenderState(mCurrentRenderState, mCurrentRenderState, true);
    OnUpdateDepthStencilState(mCurrentDepthStencilState, mCurrentDepthStencilState, true);

    for (int i = 0; i < MaxRenderTargets; ++i) {
        // Direct3D 9 does not accept null for target 0. Without an engine target the device keeps
        // the one it has, while the higher targets are switched off with null.
        if (i == 0 && !mRenderTargets[0]) {
            continue;
        }
        SetRenderTarget(i, mRenderTargets[i].Get(), true);
    }
    SetDepthBuffer(mDepthBuffer.Get(), true);
    // Comes after the targets, because Direct3D sets the viewport to the full surface whenever
    // target 0 is set.
    SetViewport(mViewport);
    // The reset argument forces the binding although the buffer is the one already recorded: the
    // host may have changed it on the device.
    SetVertexBuffer(mVertexBuffer.Get(), true);
    SetIndexBuffer(mIndexBuffer.Get(), true);
}

void DX9Renderer::SetCurrentShaderPass(DX9ShaderPass* pass)
{
    // Only records the pass; a pass recorded earlier is not ended here.
    mCurrentShaderPass = pass;
}

void DX9Renderer::EndCurrentShaderPass()
{
    // Forgetting the pass after its End makes a second call do nothing, so several callers can end
    // it without coordination.
    if (mCurrentShaderPass) {
        mCurrentShaderPass->End();
        mCurrentShaderPass = nullptr;
    }
}

void DX9Renderer::LeaveRenderState()
{
    // Ended before the host's states go back, so that nothing the pass does at its end can
    // overwrite them.
    EndCurrentShaderPass();
    // The host has the device until the next frame, and the states given
    // back below go to it directly.
    mStateCache->Invalidate();
    // The second condition covers a frame whose saved set was dropped by ReleaseBindings: there is
    // nothing left to give back.
    if (!mSaveDeviceStates || !mStatesSaved) {
        return;
    }
    for (int i = 0; i < SavedRenderStateCount; ++i) {
        mD3DDevice->SetRenderState(SavedStates[i], mSavedStates[i]);
    }
    // A saved null is restored as well and unbinds the engine's shader.
    mD3DDevice->SetVertexShader(mSavedVertexShader);
    mD3DDevice->SetPixelShader(mSavedPixelShader);
    mD3DDevice->SetVertexDeclaration(mSavedDeclaration);
    mD3DDevice->SetTexture(0, mSavedTexture);
    ReleaseSaved();
    mD3DDevice->SetFVF(mSavedFVF);
}

void DX9Renderer::Begin()
{
    // On a host's device the host opens and closes the scene, and a nested BeginScene would fail.
    // The flag is set in both cases, so End pairs up the same way.
    if (mDevice->IsStandalone()) {
        mD3DDevice->BeginScene();
    }
    mSceneBegun = true;
}

void DX9Renderer::End()
{
    // An End without a Begin, or a second one, does nothing.
    if (!mSceneBegun) {
        return;
    }
    if (mDevice->IsStandalone()) {
        mD3DDevice->EndScene();
    }
    mSceneBegun = false;
}

// Sends the fields that differ between the two states, or all of them on reset. If only Culling
// changed, a single render state goes to the cache.
void DX9Renderer::OnUpdateRenderState(const RenderState& newState, const RenderState& oldState, bool reset)
{
    if (reset || newState.AlphaBlendEnabled != oldState.AlphaBlendEnabled) {
        SetState(D3DRS_ALPHABLENDENABLE, newState.AlphaBlendEnabled ? TRUE : FALSE);
    }
    if (reset || newState.BlendOperation != oldState.BlendOperation) {
        SetState(D3DRS_BLENDOP, Lookup(BlendOpTable, static_cast<int>(newState.BlendOperation)));
    }
    if (reset || newState.SourceBlend != oldState.SourceBlend) {
        SetState(D3DRS_SRCBLEND, Lookup(BlendFactorTable, static_cast<int>(newState.SourceBlend)));
    }
    if (reset || newState.DestinationBlend != oldState.DestinationBlend) {
        SetState(D3DRS_DESTBLEND, Lookup(BlendFactorTable, static_cast<int>(newState.DestinationBlend)));
    }
    if (reset || newState.Culling != oldState.Culling) {
        SetState(D3DRS_CULLMODE, Lookup(CullTable, static_cast<int>(newState.Culling)));
    }
    if (reset || newState.Fill != oldState.Fill) {
        SetState(D3DRS_FILLMODE, Lookup(FillTable, static_cast<int>(newState.Fill)));
    }
    if (reset || newState.AlphaTestEnabled != oldState.AlphaTestEnabled) {
        SetState(D3DRS_ALPHATESTENABLE, newState.AlphaTestEnabled ? TRUE : FALSE);
    }
}

// Works like OnUpdateRenderState, field by field. The comparison and stencil values go through the
// lookup tables, where an invalid value becomes the first entry.
void DX9Renderer::OnUpdateDepthStencilState(const DepthStencilState& newState, const DepthStencilState& oldState,
                                            bool reset)
{
    if (reset || newState.DepthTestEnabled != oldState.DepthTestEnabled) {
        SetState(D3DRS_ZENABLE, newState.DepthTestEnabled ? TRUE : FALSE);
    }
    if (reset || newState.DepthWriteEnabled != oldState.DepthWriteEnabled) {
        SetState(D3DRS_ZWRITEENABLE, newState.DepthWriteEnabled ? TRUE : FALSE);
    }
    if (reset || newState.DepthTestFunc != oldState.DepthTestFunc) {
        SetState(D3DRS_ZFUNC, Lookup(CompareTable, newState.DepthTestFunc));
    }
    if (reset || newState.StencilEnabled != oldState.StencilEnabled) {
        SetState(D3DRS_STENCILENABLE, newState.StencilEnabled ? TRUE : FALSE);
    }
    if (reset || newState.StencilFunc != oldState.StencilFunc) {
        SetState(D3DRS_STENCILFUNC, Lookup(CompareTable, newState.StencilFunc));
    }
    if (reset || newState.StencilReferenceValue != oldState.StencilReferenceValue) {
        // The reference is a plain number rather than an enumeration value, so it is passed on
        // without a table.
        SetState(D3DRS_STENCILREF, newState.StencilReferenceValue);
    }
    if (reset || newState.StencilFailOp != oldState.StencilFailOp) {
        SetState(D3DRS_STENCILFAIL, Lookup(StencilOpTable, newState.StencilFailOp));
    }
    if (reset || newState.StencilDepthFailOp != oldState.StencilDepthFailOp) {
        SetState(D3DRS_STENCILZFAIL, Lookup(StencilOpTable, newState.StencilDepthFailOp));
    }
    if (reset || newState.StencilPassOp != oldState.StencilPassOp) {
        SetState(D3DRS_STENCILPASS, Lookup(StencilOpTable, newState.StencilPassOp));
    }
}

void DX9Renderer::SetRenderTarget(int index, ITexture* texture)
{
    SetRenderTarget(index, texture, false);
}

// With reset false, a target that is already recorded costs no device call. The member is written
// only after the device call went through, so a failure leaves the old binding on record.
void DX9Renderer::SetRenderTarget(int index, ITexture* texture, bool reset)
{
    if (index < 0 || index >= MaxRenderTargets) {
        ZV_THROW(ArgumentException("Render target index %d.", index));
    }
    if (texture == mRenderTargets[index].Get() && !reset) {
        return;
    }
    if (texture != nullptr) {
        // Checked before the surface is used; other texture types are not valid render targets for
        // the device.
        if (texture->GetTextureType() != TextureType::RenderTarget) {
            ZV_THROW(ArgumentException("A texture of type %d as render target.",
                                       static_cast<int>(texture->GetTextureType())));
        }
        ZV_DX9_CHECK(mD3DDevice->SetRenderTarget(static_cast<DWORD>(index), AsDX9Texture(texture)->GetIDirect3DSurface9()));
    } else {
        ZV_DX9_CHECK(mD3DDevice->SetRenderTarget(static_cast<DWORD>(index), nullptr));
    }
    mRenderTargets[index] = texture;
    // Follows the viewport reset that Direct3D does itself for target 0 and keeps mViewport in
    // step. A caller that wants a smaller viewport has to set it after the target.
    if (index == 0 && texture != nullptr) {
        SetViewport(Rect(Point(0, 0), texture->GetSize()));
    }
}

ITexture* DX9Renderer::GetRenderTarget(int index)
{
    if (index < 0 || index >= MaxRenderTargets) {
        ZV_THROW(ArgumentException("Render target index %d.", index));
    }
    // The renderer keeps its own reference; the result is null when no engine target is set at
    // this index.
    return mRenderTargets[index].Get();
}

void DX9Renderer::SetDepthBuffer(ITexture* texture)
{
    SetDepthBuffer(texture, false);
}

// Null detaches the depth buffer, after which Clear leaves out depth and stencil. The type check
// comes before the device call, so a wrong texture changes nothing.
void DX9Renderer::SetDepthBuffer(ITexture* texture, bool reset)
{
    if (texture == mDepthBuffer.Get() && !reset) {
        return;
    }
    if (texture != nullptr && texture->GetTextureType() != TextureType::DepthBuffer) {
        ZV_THROW(ArgumentException("A texture of type %d as depth buffer.",
                                   static_cast<int>(texture->GetTextureType())));
    }
    mD3DDevice->SetDepthStencilSurface(texture != nullptr ? AsDX9Texture(texture)->GetIDirect3DSurface9() : nullptr);
    mDepthBuffer = texture;
}

void DX9Renderer::SetViewport(const Rect& rect)
{
    // A negative number would become a huge DWORD in the casts below.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0) {
        ZV_THROW(ArgumentException("A viewport of %d x %d at (%d, %d).", rect.width, rect.height, rect.x, rect.y));
    }
    // The last two values are the depth range, here the full 0 to 1.
    D3DVIEWPORT9 viewport = {static_cast<DWORD>(rect.x), static_cast<DWORD>(rect.y), static_cast<DWORD>(rect.width),
                             static_cast<DWORD>(rect.height), 0.0f, 1.0f};
    ZV_DX9_CHECK(mD3DDevice->SetViewport(&viewport));
    mViewport = rect;
}

void DX9Renderer::SetVertexBuffer(IVertexBuffer* buffer)
{
    SetVertexBuffer(buffer, false);
}

// Declaration and stream are set together, since the vertex layout belongs to the buffer. The cast
// is unchecked, so the buffer must come from this back end.
void DX9Renderer::SetVertexBuffer(IVertexBuffer* buffer, bool reset)
{
    if (buffer == mVertexBuffer.Get() && !reset) {
        return;
    }
    auto* dx9Buffer = static_cast<DX9VertexBuffer*>(buffer);
    if (dx9Buffer != nullptr) {
        ZV_DX9_CHECK(mStateCache->SetVertexDeclaration(dx9Buffer->GetDeclaration()));
        ZV_DX9_CHECK(mStateCache->SetStreamSource(dx9Buffer->GetIDirect3DVertexBuffer9(), 0,
                                                  static_cast<UINT>(dx9Buffer->GetStride())));
    } else {
        ZV_DX9_CHECK(mStateCache->SetVertexDeclaration(nullptr));
        ZV_DX9_CHECK(mStateCache->SetStreamSource(nullptr, 0, 0));
    }
    mVertexBuffer = dx9Buffer;
}

void DX9Renderer::SetIndexBuffer(IIndexBuffer* buffer)
{
    SetIndexBuffer(buffer, false);
}

void DX9Renderer::SetIndexBuffer(IIndexBuffer* buffer, bool reset)
{
    if (buffer == mIndexBuffer.Get() && !reset) {
        return;
    }
    auto* dx9Buffer = static_cast<DX9IndexBuffer*>(buffer);
    // A dynamic index buffer has no Direct3D object, so null is set for it; its indices reach the
    // device through the pointer passed by the draw call.
    ZV_DX9_CHECK(mStateCache->SetIndices(dx9Buffer != nullptr ? dx9Buffer->GetIDirect3DIndexBuffer9() : nullptr));
    mIndexBuffer = dx9Buffer;
}

void DX9Renderer::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    FlushStates();
    DWORD d3dFlags = 0;
    if (flags.TestFlag(ClearFlags::Color)) {
        d3dFlags |= D3DCLEAR_TARGET;
    }
    // Direct3D rejects the whole call, colour included, when it is asked to clear a depth buffer
    // that is not there. The flag is therefore dropped without one.
    if (flags.TestFlag(ClearFlags::Depth) && mDepthBuffer) {
        d3dFlags |= D3DCLEAR_ZBUFFER;
    }
    if (flags.TestFlag(ClearFlags::Stencil) && mDepthBuffer) {
        d3dFlags |= D3DCLEAR_STENCIL;
    }
    // Happens for empty flags, and for depth or stencil alone without a depth buffer.
    if (d3dFlags == 0) {
        return;
    }
    const D3DCOLOR d3dColor = D3DCOLOR_ARGB(ToByte(color.a), ToByte(color.r), ToByte(color.g), ToByte(color.b));
    // A count of 0 with no rectangles clears the whole viewport.
    ZV_DX9_CHECK(mD3DDevice->Clear(0, nullptr, d3dFlags, d3dColor, z, stencil));
}

void DX9Renderer::DrawPrimitive(IVertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                                int primitiveCount)
{
    auto* vertices = static_cast<DX9VertexBuffer*>(vertexBuffer);
    const D3DPRIMITIVETYPE type = ToD3DPrimitive(primitive);
    // The end of the range is computed in 64 bits. Ten listed triangles from vertex 6 need 36
    // vertices: a buffer of 36 passes, one of 35 throws.
    if (vertices == nullptr || startVertex < 0 || primitiveCount <= 0 ||
        startVertex + VerticesOf(type, primitiveCount) > vertices->GetVertexCount()) {
        ZV_THROW(ArgumentException("%d primitives from vertex %d reach past the vertex buffer.", primitiveCount,
                                   startVertex));
    }
    FlushStates();
    // Also needed for a dynamic buffer, whose vertex declaration is set here.
    SetVertexBuffer(vertices);
    if (vertices->IsDynamic()) {
        // DrawPrimitiveUP leaves stream 0 unset on the device. If the cache kept its entry, it
        // could skip the next binding of the same buffer as already done.
        mStateCache->ForgetStreamSource();
        // The start vertex is applied to the pointer, as the call has no parameter for it: vertex
        // 4 at a stride of 32 bytes starts 128 bytes in.
        ZV_DX9_CHECK(mD3DDevice->DrawPrimitiveUP(
            type, static_cast<UINT>(primitiveCount),
            vertices->GetSystemMemory() + static_cast<size_t>(startVertex) * vertices->GetStride(),
            static_cast<UINT>(vertices->GetStride())));
    } else {
        ZV_DX9_CHECK(mD3DDevice->DrawPrimitive(type, static_cast<UINT>(startVertex), static_cast<UINT>(primitiveCount)));
    }
}

void DX9Renderer::DrawPrimitiveIndexed(IVertexBuffer* vertexBuffer, IIndexBuffer* indexBuffer,
                                       PrimitiveType primitive, int startIndex, int primitiveCount)
{
    auto* vertices = static_cast<DX9VertexBuffer*>(vertexBuffer);
    auto* indices = static_cast<DX9IndexBuffer*>(indexBuffer);
    const D3DPRIMITIVETYPE type = ToD3DPrimitive(primitive);
    // The range is checked against the index count. A strip of 10 triangles from index 0 takes 12
    // indices.
    if (vertices == nullptr || indices == nullptr || startIndex < 0 || primitiveCount <= 0 ||
        startIndex + VerticesOf(type, primitiveCount) > indices->GetIndexCount()) {
        ZV_THROW(ArgumentException("%d primitives from index %d reach past the index buffer.", primitiveCount,
                                   startIndex));
    }
    const bool dynamicVertices = vertices->IsDynamic();
    const bool dynamicIndices = indices->GetUsage() == DeviceResourceUsage::Dynamic;
    // Direct3D draws indexed primitives either from two bound buffers or from two memory pointers;
    // no call takes one of each.
    if (dynamicVertices != dynamicIndices) {
        ZV_THROW(InvalidOperationException("An indexed draw mixes a dynamic and a static buffer."));
    }
    FlushStates();
    SetVertexBuffer(vertices);
    SetIndexBuffer(indices);
    if (dynamicVertices) {
        const bool wide = indices->GetFormat() == IndexBufferFormat::Index32;
        // DrawIndexedPrimitiveUP unsets both stream 0 and the index buffer, so the cache has to
        // forget both.
        mStateCache->ForgetStreamSource();
        mStateCache->ForgetIndices();
        // The vertex range is the whole buffer, from 0 to its count. The start index becomes a
        // byte offset: index 6 is 12 bytes in with 16-bit indices and 24 with 32-bit ones.
        ZV_DX9_CHECK(mD3DDevice->DrawIndexedPrimitiveUP(
            type, 0, static_cast<UINT>(vertices->GetVertexCount()), static_cast<UINT>(primitiveCount),
            indices->GetSystemMemory() + static_cast<size_t>(startIndex) * (wide ? 4 : 2),
            wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, vertices->GetSystemMemory(),
            static_cast<UINT>(vertices->GetStride())));
    } else {
        // The base vertex is 0, so the indices count from the start of the vertex buffer.
        ZV_DX9_CHECK(mD3DDevice->DrawIndexedPrimitive(type, 0, 0, static_cast<UINT>(vertices->GetVertexCount()),
                                                      static_cast<UINT>(startIndex),
                                                      static_cast<UINT>(primitiveCount)));
    }
}

}  // namespace Driver
}  // namespace zv
