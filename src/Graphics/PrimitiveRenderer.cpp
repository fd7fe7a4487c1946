/*
 * Front end for drawing lines, squares and blits, which passes the work to a core object either
 * directly or, when the manager is threaded, as commands on the primary rendering command list.
 * Setters only store values and mark the state as modified; the next draw calls CheckUpdateState,
 * which flushes earlier draws and then sends the whole state once. Draws that share a state
 * therefore gather in the core until a state change, a blit, Flush or OnDeactivated sends them
 * out. Initialize must come before any drawing, since the manager and the core are set there.
 */
#include "Graphics/PrimitiveRenderer.h"

#include "Base/Exception.h"
#include "Base/RectF.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/PrimitiveRendererCore.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "PrimitiveRendererCommands.h"

#include <algorithm>

namespace zv {
namespace detail {

namespace {

// The kind before the first draw has chosen one.
constexpr int NoKind = -1;

Driver::ITexture* DeviceTextureOf(Texture* texture)
{
    return texture != nullptr ? texture->GetDeviceObject() : nullptr;
}

Driver::IShader* DeviceShaderOf(Shader* shader)
{
    return shader != nullptr ? shader->GetDeviceObject() : nullptr;
}

}  // namespace

PrimitiveRenderer::PrimitiveRenderer()
    : mManager(nullptr), mPrimitiveKind(NoKind), mUseInternalShader(true), mStateModified(false),
      mFlushRequested(false)
{
}

PrimitiveRenderer::~PrimitiveRenderer() = default;

void PrimitiveRenderer::Initialize(GraphicsManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("The primitive renderer needs a graphics manager."));
    }
    mManager = manager;
    auto core = NewObject<PrimitiveRendererCore>();
    core->Initialize(manager);
    // Stored only after its initialization, so an exception there leaves the member as it was.
    mCore = core;
}

bool PrimitiveRenderer::IsThreaded() const
{
    return mManager->IsThreaded();
}

// Takes effect at the next draw, as with the other setters. Draws already made keep the old
// transform, because CheckUpdateState flushes them before it sends the new one.
void PrimitiveRenderer::SetTransform(const Matrix& transform)
{
    mTransform = transform;
    mStateModified = true;
}

void PrimitiveRenderer::SetViewProjMatrix(const Matrix& viewProj)
{
    mViewProj = viewProj;
    mStateModified = true;
}

void PrimitiveRenderer::SetViewPixelSize(const Size& size)
{
    mViewPixelSize = size;
    mStateModified = true;
}

void PrimitiveRenderer::SetUseInternalShader(bool use)
{
    mUseInternalShader = use;
    mStateModified = true;
}

void PrimitiveRenderer::SetTexture(Texture* texture)
{
    mTexture = texture;
    mStateModified = true;
}

void PrimitiveRenderer::SetShader(Shader* shader)
{
    mShader = shader;
    mStateModified = true;
}

void PrimitiveRenderer::SetPrimitiveKind(int kind)
{
    // Every draw call comes through here, so marking the state for an unchanged kind would force a
    // flush per draw and defeat batching. Two lines followed by a square flush once, at the
    // square.
    if (kind != mPrimitiveKind) {
        mPrimitiveKind = kind;
        mStateModified = true;
    }
}

void PrimitiveRenderer::CheckUpdateState()
{
    if (!mStateModified) {
        return;
    }
    // Must come before the new state is sent: the core still holds primitives that belong to the
    // old one.
    Flush();
    // The shader's pending changes are committed ahead of the state that refers to it, and so
    // ahead of the draws that use it.
    if (mShader) {
        mShader->CommitChanges();
    }
    Driver::IShader* shader = DeviceShaderOf(mShader.Get());
    Driver::ITexture* texture = DeviceTextureOf(mTexture.Get());
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<PrimitiveRendererCore_SetStateCommand>(
            mCore.Get(), mTransform, mViewProj, mViewPixelSize, mUseInternalShader, mPrimitiveKind, shader, texture);
    } else {
        mCore->SetState(mTransform, mViewProj, mViewPixelSize, mUseInternalShader, mPrimitiveKind, shader, texture);
    }
    mStateModified = false;
}

void PrimitiveRenderer::DrawLine(const Vector3& from, const ColorF& fromColor, const Vector3& to,
                                 const ColorF& toColor)
{
    // The kind is set before the state check, so that a switch from triangles flushes them first.
    SetPrimitiveKind(PrimitiveRendererCore::KindLines);
    CheckUpdateState();
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<PrimitiveRendererCore_DrawLine>(
            mCore.Get(), from, fromColor, to, toColor);
    } else {
        mCore->DrawLine(from, fromColor, to, toColor);
    }
    // Set after the state check, whose own flush would otherwise clear it and leave this line
    // unflushed.
    mFlushRequested = true;
}

void PrimitiveRenderer::DrawSquare(const Vector3& position1, const Vector2& uv1, const ColorF& color1,
                                   const Vector3& position2, const Vector2& uv2, const ColorF& color2,
                                   const Vector3& position3, const Vector2& uv3, const ColorF& color3,
                                   const Vector3& position4, const Vector2& uv4, const ColorF& color4)
{
    SetPrimitiveKind(PrimitiveRendererCore::KindTriangles);
    CheckUpdateState();
    const SquareData data = {
        {position1, position2, position3, position4},
        {uv1, uv2, uv3, uv4},
        {color1, color2, color3, color4},
    };
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<PrimitiveRendererCore_DrawSquare>(mCore.Get(),
                                                                                                         data);
    } else {
        mCore->DrawSquare(data);
    }
    mFlushRequested = true;
}

void PrimitiveRenderer::DrawSquares(const SquareSource& source, int count)
{
    // A negative count is an error of the caller, while zero returns early and leaves both the
    // kind and the pending batch untouched.
    if (count < 0) {
        ZV_THROW(ArgumentException("%d squares.", count));
    }
    if (count == 0) {
        return;
    }
    SetPrimitiveKind(PrimitiveRendererCore::KindTriangles);
    CheckUpdateState();
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<PrimitiveRendererCore_DrawSquares>(
            mCore.Get(), source, count);
    } else {
        // In pieces through the stack: the core copies them into its
        // vertex cache at once.
        constexpr int PieceCount = 64;
        SquareData piece[PieceCount];
        for (int first = 0; first < count; first += PieceCount) {
            // The last piece may be shorter: 150 squares go out as 64, 64 and 22.
            const int n = std::min(PieceCount, count - first);
            source.WriteSquares(first, n, piece);
            mCore->DrawSquares(piece, n);
        }
    }
    mFlushRequested = true;
}

void PrimitiveRenderer::DrawRectangle(const RectF& rect)
{
    const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
    const float left = rect.GetLeft();
    const float top = rect.GetTop();
    const float right = rect.GetRight();
    const float bottom = rect.GetBottom();
    // The corners run around the rectangle from left top through left bottom and right bottom to
    // right top. Texture coordinates span 0 to 1, so the whole texture covers it.
    DrawSquare(Vector3(left, top, 0.0f), Vector2(0.0f, 0.0f), white, Vector3(left, bottom, 0.0f),
               Vector2(0.0f, 1.0f), white, Vector3(right, bottom, 0.0f), Vector2(1.0f, 1.0f), white,
               Vector3(right, top, 0.0f), Vector2(1.0f, 0.0f), white);
}

void PrimitiveRenderer::Blt(Texture* source, Texture* destination, const Matrix& transform, Shader* shader)
{
    // A null destination would bind no render target 0 on the device.
    if (source == nullptr || destination == nullptr) {
        ZV_THROW(ArgumentException("A blit needs a source and a destination."));
    }
    // Both flags are forced so that CheckUpdateState flushes and sends the state even if nothing
    // has changed, which puts the blit after all earlier draws. Both are down again when it
    // returns.
    mStateModified = true;
    mFlushRequested = true;
    SetPrimitiveKind(PrimitiveRendererCore::KindTriangles);
    CheckUpdateState();
    if (shader != nullptr) {
        shader->CommitChanges();
    }
    Driver::ITexture* deviceSource = source->GetDeviceObject();
    Driver::ITexture* deviceDestination = destination->GetDeviceObject();
    Driver::IShader* deviceShader = DeviceShaderOf(shader);
    // Checked after the flush, so earlier draws have already been passed on when this throws.
    if (deviceSource == nullptr || deviceDestination == nullptr) {
        ZV_THROW(InvalidOperationException("A blit between textures without device textures."));
    }
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<PrimitiveRendererCore_Blt>(
            mCore.Get(), deviceSource, deviceDestination, transform, deviceShader);
    } else {
        mCore->Blt(deviceSource, deviceDestination, transform, deviceShader);
    }
}

void PrimitiveRenderer::Flush()
{
    // Avoids queuing a flush command when nothing was drawn since the last one.
    if (!mFlushRequested) {
        return;
    }
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<PrimitiveRendererCore_FlushCommand>(
            mCore.Get());
    } else {
        mCore->Flush();
    }
    mFlushRequested = false;
}

void PrimitiveRenderer::OnActivated()
{
    // Makes the next draw send the full state again, even if no setter ran since the last one.
    mStateModified = true;
}

void PrimitiveRenderer::OnDeactivated()
{
    // Pending draws go out now, before whatever is drawn by other means after this renderer.
    Flush();
}

}  // namespace detail
}  // namespace zv
