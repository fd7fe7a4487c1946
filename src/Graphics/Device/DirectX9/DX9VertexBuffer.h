/*
 * Declares a vertex buffer that keeps its vertices either in a Direct3D buffer or in system
 * memory, along with the declaration describing their layout. After Create, IsDynamic tells which
 * one is in use: GetSystemMemory gives a pointer for a dynamic buffer and
 * GetIDirect3DVertexBuffer9 for a static one, while the other returns null.
 */
#pragma once

#include "Base/RefPtr.h"
#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/VertexElement.h"

#include <d3d9.h>

#include <memory>

namespace zv {
namespace Driver {

class DX9GraphicsDevice;

// Static buffers live in the managed pool; dynamic ones only in system
// memory, drawn from user memory.
class DX9VertexBuffer : public IVertexBuffer
{
public:
    DX9VertexBuffer() = default;
    ~DX9VertexBuffer() override;

    void Create(DX9GraphicsDevice* device, const VertexElement* elements, int elementsCount, int vertexCount,
                const void* data, DeviceResourceUsage usage);

    // Direct3D restores managed resources after a reset by itself, and system memory is not
    // touched by one.
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    // Zero until Create has set both factors.
    size_t GetByteCount() const override { return static_cast<size_t>(mStride) * mVertexCount; }
    // A range past the end is a zv::ArgumentException.
    void SetSubData(size_t offset, const void* data, size_t dataBytes) override;
    void* Lock() override;
    void Unlock() override;

    // The pointers handed out here carry no added reference, so they hold only while this object
    // lives.
    IDirect3DVertexDeclaration9* GetDeclaration() const { return mDeclaration; }
    IDirect3DVertexBuffer9* GetIDirect3DVertexBuffer9() const { return mBuffer; }
    int GetStride() const { return mStride; }
    int GetVertexCount() const { return mVertexCount; }
    bool IsDynamic() const { return mSystemMemory != nullptr; }
    const BYTE* GetSystemMemory() const { return mSystemMemory.get(); }

private:
    RefPtr<DX9GraphicsDevice> mDevice;
    IDirect3DVertexBuffer9* mBuffer = nullptr;
    std::unique_ptr<BYTE[]> mSystemMemory;
    IDirect3DVertexDeclaration9* mDeclaration = nullptr;
    int mVertexCount = 0;
    int mStride = 0;
};

}  // namespace Driver
}  // namespace zv
