/*
 * Forwards sprite drawing calls to a SpriteRendererImpl, directly or through the manager's primary
 * rendering command list when rendering is threaded. State changes, draw requests and flushes all
 * take the same route, so the list receives them in the order of the calls. Work that depends on
 * the caller's objects, such as finding the device texture or checking the coordinate kind, is
 * done before the routes part, and the implementation gets the same arguments either way.
 */
#include "Graphics/SpriteRenderer.h"

#include "Base/Exception.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/SpriteRendererImpl.h"
#include "Graphics/Texture.h"

namespace zv {

namespace {

// A null texture is allowed and reaches the implementation as a null device texture.
Driver::ITexture* DeviceTextureOf(Texture* texture)
{
    return texture != nullptr ? texture->GetDeviceObject() : nullptr;
}

void CheckCoord(SpriteCoord coord)
{
    // An enum variable can hold a number cast from outside its named values, so both ends are
    // tested: 5 passes, while -1 and 6 throw.
    if (coord < SpriteCoord::PlaneX || coord > SpriteCoord::PlaneZInverse) {
        ZV_THROW(ArgumentException("Sprite coordinate kind %d is outside 0 to 5.", static_cast<int>(coord)));
    }
}

}  // namespace

RefPtr<SpriteRenderer> SpriteRenderer::Create(GraphicsManager* manager, int maxSpriteCount)
{
    return NewObject<SpriteRenderer>(manager, maxSpriteCount);
}

SpriteRenderer::SpriteRenderer(GraphicsManager* manager, int maxSpriteCount)
    : mManager(manager), mImpl(NewObject<SpriteRendererImpl>(manager, maxSpriteCount))
{
}

SpriteRenderer::~SpriteRenderer() = default;

// Asked of the manager on each call and not stored, so the route follows the manager's current
// rendering type.
bool SpriteRenderer::IsThreaded() const
{
    return mManager->GetRenderingType() == GraphicsRenderingType::Threaded;
}

void SpriteRenderer::SetTransform(const Matrix& matrix)
{
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::SetTransformCommand>(
            mImpl.Get(), matrix);
    } else {
        mImpl->SetTransform(matrix);
    }
}

void SpriteRenderer::SetViewProjMatrix(const Matrix& view, const Matrix& proj)
{
    // Both matrices travel in one command, so no other recorded command can fall between setting
    // the view and setting the projection.
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::SetViewProjMatrixCommand>(
            mImpl.Get(), view, proj);
    } else {
        mImpl->SetViewProjMatrix(view, proj);
    }
}

void SpriteRenderer::SetViewPixelSize(const Size& size)
{
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::SetViewPixelSizeCommand>(
            mImpl.Get(), size);
    } else {
        mImpl->SetViewPixelSize(size);
    }
}

void SpriteRenderer::SetRenderState(const RenderState& state)
{
    // Recorded among the draw requests: a state set between two requests also stands between them
    // in the list.
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::SetRenderStateCommand>(
            mImpl.Get(), state);
    } else {
        mImpl->SetRenderState(state);
    }
}

void SpriteRenderer::SetSortMode(SpriteSortMode flags, SpriteSortDepthBasis depthBasis)
{
    // The implementation and its command take the plain values inside the two flag types, hence
    // GetValue on both routes.
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::SetSortModeCommand>(
            mImpl.Get(), flags.GetValue(), depthBasis.GetValue());
    } else {
        mImpl->SetSortMode(flags.GetValue(), depthBasis.GetValue());
    }
}

void SpriteRenderer::DrawRequest2D(const Vector3& position, const Vector3& center, const Vector2& size,
                                   Texture* texture, const RectF& srcRect, const ColorF* colorTable)
{
    // Looked up during the call, so a recorded request carries the device texture that the texture
    // had at this moment, not the one it may have when the command runs.
    Driver::ITexture* deviceTexture = DeviceTextureOf(texture);
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::DrawRequest2DCommand>(
            mImpl.Get(), position, center, size, deviceTexture, srcRect, colorTable);
    } else {
        mImpl->DrawRequest2D(position, center, size, deviceTexture, srcRect, colorTable);
    }
}

void SpriteRenderer::DrawRequest2D(const Vector3& position, const Vector3& center, const Vector2& size,
                                   Texture* texture, const RectF& srcRect, const ColorF& color)
{
    // The implementation takes a table of four colours, so a single colour is repeated. The table
    // lives on the stack until this call returns; a recorded command therefore cannot rely on the
    // pointer later and needs the colours themselves.
    const ColorF colorTable[4] = {color, color, color, color};
    DrawRequest2D(position, center, size, texture, srcRect, colorTable);
}

void SpriteRenderer::DrawRequest3D(const Vector3& position, const Vector3& center, const Vector2& size,
                                   Texture* texture, const RectF& srcRect, const ColorF* colorTable,
                                   SpriteCoord coord)
{
    // Checked before anything is recorded, so a bad value throws in the caller and not later when
    // the list runs. The overload with a single colour comes through here and is covered too.
    CheckCoord(coord);
    Driver::ITexture* deviceTexture = DeviceTextureOf(texture);
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::DrawRequest3DCommand>(
            mImpl.Get(), position, center, size, deviceTexture, srcRect, colorTable, coord);
    } else {
        mImpl->DrawRequest3D(position, center, size, deviceTexture, srcRect, colorTable, coord);
    }
}

void SpriteRenderer::DrawRequest3D(const Vector3& position, const Vector3& center, const Vector2& size,
                                   Texture* texture, const RectF& srcRect, const ColorF& color, SpriteCoord coord)
{
    const ColorF colorTable[4] = {color, color, color, color};
    DrawRequest3D(position, center, size, texture, srcRect, colorTable, coord);
}

void SpriteRenderer::Flush()
{
    // When threaded, this adds a flush behind the requests recorded so far, and the sprites need
    // not be drawn yet when it returns. Otherwise the implementation flushes within the call.
    if (IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SpriteRendererImpl::FlushCommand>(mImpl.Get());
    } else {
        mImpl->Flush();
    }
}

}  // namespace zv
