/*
 * Builds a vertex declaration from a list of elements, creates storage for the vertices and fills
 * it. Dynamic usage gets zeroed system memory and no Direct3D buffer; other usages get a managed
 * buffer. Lock and Unlock hide that difference from SetSubData. Create has to come first, since it
 * sets the stride and count that the range checks use.
 */
#include "Device/DirectX9/DX9VertexBuffer.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Module.h"

#include <cstring>
#include <vector>

namespace zv {
namespace Driver {

DX9VertexBuffer::~DX9VertexBuffer()
{
    ReleaseCom(mBuffer);
    ReleaseCom(mDeclaration);
}

void DX9VertexBuffer::Create(DX9GraphicsDevice* device, const VertexElement* elements, int elementsCount,
                             int vertexCount, const void* data, DeviceResourceUsage usage)
{
    if (elements == nullptr || elementsCount <= 0 || vertexCount <= 0) {
        ZV_THROW(ArgumentException("A vertex buffer of %d elements and %d vertices.", elementsCount, vertexCount));
    }
    mDevice = device;
    mVertexCount = vertexCount;

    std::vector<D3DVERTEXELEMENT9> declaration;
    int offset = 0;
    for (int i = 0; i < elementsCount; ++i) {
        BYTE type = 0;
        BYTE size = 0;
        BYTE usageCode = 0;
        DX9Module::ConvertVertexElementType(elements[i], &type, &size, &usageCode);
        if (size == 0) {
            ZV_THROW(ArgumentException("Vertex element %d has type %d.", i, static_cast<int>(elements[i].Type)));
        }
        // Elements lie back to back without padding. Sizes 12, 4 and 8 get the offsets 0, 12 and
        // 16, and the final offset, 24, becomes the stride.
        declaration.push_back({0, static_cast<WORD>(offset), type, D3DDECLMETHOD_DEFAULT, usageCode,
                               static_cast<BYTE>(elements[i].UsageIndex)});
        offset += size;
    }
    declaration.push_back(D3DDECL_END());
    mStride = offset;
    // The product is formed in 64 bits so it cannot wrap before the test. 100,000,000 vertices of
    // 24 bytes make 2,400,000,000 bytes and are refused.
    if (static_cast<int64_t>(mStride) * vertexCount > 0x7FFFFFFF) {
        ZV_THROW(ArgumentException("A vertex buffer of %d vertices of %d bytes.", vertexCount, mStride));
    }
    IDirect3DDevice9* d3dDevice = device->GetIDirect3DDevice9();
    ZV_DX9_CHECK(d3dDevice->CreateVertexDeclaration(declaration.data(), &mDeclaration));

    const size_t bytes = GetByteCount();
    if (usage == DeviceResourceUsage::Dynamic) {
        mSystemMemory.reset(new BYTE[bytes]());
    } else {
        ZV_DX9_CHECK(
            d3dDevice->CreateVertexBuffer(static_cast<UINT>(bytes), 0, 0, D3DPOOL_MANAGED, &mBuffer, nullptr));
    }
    if (data != nullptr) {
        SetSubData(0, data, bytes);
    }
}

void DX9VertexBuffer::SetSubData(size_t offset, const void* data, size_t dataBytes)
{
    // The length is compared with the room left after offset, because offset + dataBytes could
    // wrap. The first test keeps that subtraction from going below zero; at offset 90 of 100
    // bytes, up to 10 fit.
    if (offset > GetByteCount() || dataBytes > GetByteCount() - offset || (data == nullptr && dataBytes > 0)) {
        ZV_THROW(ArgumentException("%u bytes at %u in a vertex buffer of %u bytes.", static_cast<unsigned>(dataBytes),
                                   static_cast<unsigned>(offset), static_cast<unsigned>(GetByteCount())));
    }
    if (dataBytes == 0) {
        return;
    }
    BYTE* target = static_cast<BYTE*>(Lock());
    std::memcpy(target + offset, data, dataBytes);
    Unlock();
}

void* DX9VertexBuffer::Lock()
{
    if (mSystemMemory) {
        return mSystemMemory.get();
    }
    void* pointer = nullptr;
    ZV_DX9_CHECK(mBuffer->Lock(0, 0, &pointer, 0));
    return pointer;
}

void DX9VertexBuffer::Unlock()
{
    // System memory needs no unlocking; mBuffer is null in that case.
    if (mBuffer != nullptr) {
        ZV_DX9_CHECK(mBuffer->Unlock());
    }
}

}  // namespace Driver
}  // namespace zv
