/*
 * Declares an index buffer that lives either in Direct3D or in system memory, behind one interface
 * for both. The draw code asks for the usage and then takes the Direct3D buffer or the raw pointer
 * to match.
 */
#pragma once

#include "Base/RefPtr.h"
#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/IndexBufferFormat.h"

#include <d3d9.h>

#include <memory>

namespace zv {
namespace Driver {

class DX9GraphicsDevice;

class DX9IndexBuffer : public IIndexBuffer
{
public:
    DX9IndexBuffer() = default;
    ~DX9IndexBuffer() override;

    void Create(DX9GraphicsDevice* device, int indexCount, const void* initialData, IndexBufferFormat format,
                DeviceResourceUsage usage);

    // A reset needs no work: managed-pool resources survive it, and system memory does not belong
    // to the device.
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    IndexBufferFormat GetFormat() const override { return mFormat; }
    DeviceResourceUsage GetUsage() const override
    {
        // The usage passed to Create is not stored; the presence of the system-memory block stands
        // for it.
        return mSystemMemory ? DeviceResourceUsage::Dynamic : DeviceResourceUsage::Static;
    }
    // Copies at most the bytes from offset to the end; an offset past the
    // end is a zv::ArgumentException.
    void SetSubData(size_t offset, const void* data, size_t dataBytes) override;
    void Lock(void** lockedBuffer, size_t* lockedSize) override;
    void Unlock() override;

    IDirect3DIndexBuffer9* GetIDirect3DIndexBuffer9() const { return mBuffer; }
    int GetIndexCount() const { return mIndexCount; }
    int GetIndexSize() const { return mIndexSize; }
    const BYTE* GetSystemMemory() const { return mSystemMemory.get(); }
    // The cast comes first, so that the product is computed in size_t.
    size_t GetByteCount() const { return static_cast<size_t>(mIndexCount) * mIndexSize; }

private:
    RefPtr<DX9GraphicsDevice> mDevice;
    IndexBufferFormat mFormat = IndexBufferFormat::Index16;
    // Stays null for a dynamic buffer, whose bytes are in mSystemMemory instead.
    IDirect3DIndexBuffer9* mBuffer = nullptr;
    std::unique_ptr<BYTE[]> mSystemMemory;
    int mIndexCount = 0;
    int mIndexSize = 2;
};

}  // namespace Driver
}  // namespace zv
