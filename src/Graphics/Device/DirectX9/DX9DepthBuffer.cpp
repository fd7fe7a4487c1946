/*
 * Owns a Direct3D depth-stencil surface across device loss and reset. The constructor and
 * OnResetDevice obtain it through Create, and OnLostDevice releases it; size and requested format
 * outlive the surface so that its successor matches. Sampling, uploads and locking throw.
 */
#include "Device/DirectX9/DX9DepthBuffer.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Module.h"

namespace zv {
namespace Driver {

DX9DepthBuffer::DX9DepthBuffer(DX9GraphicsDevice* device, const Size& size, TextureFormat format)
    : DX9TextureBase(device), mFormat(format), mRequestedFormat(format), mSize(size)
{
    // Create casts both to UINT, where -1 would become 4294967295.
    if (size.width <= 0 || size.height <= 0) {
        ZV_THROW(ArgumentException("A depth buffer of %d x %d pixels.", size.width, size.height));
    }
    Create();
}

DX9DepthBuffer::~DX9DepthBuffer()
{
    ReleaseCom(mSurface);
}

void DX9DepthBuffer::Create()
{
    // TRUE is Direct3D's discard flag: the depth contents may be lost once another depth-stencil
    // surface is set.
    ZV_DX9_CHECK(GetDevice()->GetIDirect3DDevice9()->CreateDepthStencilSurface(
        static_cast<UINT>(mSize.width), static_cast<UINT>(mSize.height), DX9Module::ToD3DFormat(mRequestedFormat),
        D3DMULTISAMPLE_NONE, 0, TRUE, &mSurface, nullptr));
    D3DSURFACE_DESC desc = {};
    if (FAILED(mSurface->GetDesc(&desc))) {
        // Released here because a throw out of the constructor skips the destructor.
        ReleaseCom(mSurface);
        ZV_THROW(InvalidOperationException("The depth buffer has no description."));
    }
    // Callers see the format the surface really has; the request stays separate for the next
    // Create.
    mFormat = DX9Module::ToTextureFormat(desc.Format);
}

void DX9DepthBuffer::OnLostDevice()
{
    // Resetting the device fails while a default-pool surface is still alive.
    ReleaseCom(mSurface);
}

void DX9DepthBuffer::OnResetDevice()
{
    if (mSurface == nullptr) {
        Create();
    }
}

void DX9DepthBuffer::SetSamplerState(const SamplerState&)
{
    ZV_THROW(InvalidOperationException("A depth buffer is not sampled."));
}

void DX9DepthBuffer::SetSubData(const Point&, const void*, size_t, const Size&)
{
    ZV_THROW(InvalidOperationException("A depth buffer takes no pixel uploads."));
}

Bitmap* DX9DepthBuffer::Lock()
{
    ZV_THROW(InvalidOperationException("A depth buffer cannot be locked."));
}

void DX9DepthBuffer::Unlock()
{
    ZV_THROW(InvalidOperationException("A depth buffer cannot be locked."));
}

const SamplerState& DX9DepthBuffer::GetSamplerState() const
{
    ZV_THROW(InvalidOperationException("A depth buffer is not sampled."));
}

}  // namespace Driver
}  // namespace zv
