/*
 * Creates device objects through the back end's Implement methods and keeps a counted reference to
 * each, so an object outlives its last holder until the device collects it. The Create methods
 * open a ScopedAccessContext, call the back end and pass the result to Register, which adds it to
 * the list. GCDeviceResource later releases the objects that only the list still holds. mListLock
 * guards the list, and mRenderingThreadId holds the attached thread's id or 0.
 */
#include "Graphics/Device/GraphicsDeviceBase.h"

#include "Base/Exception.h"
#include "Graphics/Device/ScopedAccessContext.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/Thread.h"

namespace zv {
namespace Driver {

GraphicsDeviceBase::GraphicsDeviceBase() : mRenderingThreadId(0) {}

GraphicsDeviceBase::~GraphicsDeviceBase() = default;

// The list gives up its references whether or not someone else holds the objects. An object with
// another holder lives on, but GCDeviceResource no longer sees it.
void GraphicsDeviceBase::Finalize()
{
    MutexScopedLock lock(mListLock);
    Array<IDeviceObject*> objects;
    std::swap(objects, mDeviceObjects);
    for (IDeviceObject* object : objects) {
        object->Release();
    }
}

// Leaves one reference for the list and one for the caller. A new object held by the RefPtr alone
// goes from 1 to 2 in AddDeviceResource, to 3 at AddRef and back to 2 when the parameter is
// destroyed. Null is returned as it is and not listed, so a back end can report failure that way.
template<typename T>
T* GraphicsDeviceBase::Register(RefPtr<T> object)
{
    T* raw = object.Get();
    if (raw != nullptr) {
        AddDeviceResource(raw);
        // The caller's reference is the holder's, handed over unreleased.
        raw->AddRef();
    }
    return raw;
}

IVertexBuffer* GraphicsDeviceBase::CreateVertexBuffer(const VertexElement* elements, int elementsCount,
                                                      int vertexCount, const void* data, DeviceResourceUsage usage)
{
    ScopedAccessContext context(this);
    return Register(CreateVertexBufferImplement(elements, elementsCount, vertexCount, data, usage));
}

IIndexBuffer* GraphicsDeviceBase::CreateIndexBuffer(int indexCount, const void* initialData,
                                                    IndexBufferFormat format, DeviceResourceUsage usage)
{
    ScopedAccessContext context(this);
    return Register(CreateIndexBufferImplement(indexCount, initialData, format, usage));
}

ITexture* GraphicsDeviceBase::CreateTexture(const Size& size, uint32_t mipLevels, TextureFormat format,
                                            const void* initialData)
{
    ScopedAccessContext context(this);
    return Register(CreateTextureImplement(size, mipLevels, format, initialData));
}

ITexture* GraphicsDeviceBase::CreateTexturePlatformLoading(Stream* stream, uint32_t mipLevels, TextureFormat format)
{
    ScopedAccessContext context(this);
    return Register(CreateTexturePlatformLoadingImplement(stream, mipLevels, format));
}

ITexture* GraphicsDeviceBase::CreateRenderTarget(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                 TextureFormat format)
{
    ScopedAccessContext context(this);
    return Register(CreateRenderTargetImplement(width, height, mipLevels, format));
}

ITexture* GraphicsDeviceBase::CreateDepthBuffer(uint32_t width, uint32_t height, TextureFormat format)
{
    ScopedAccessContext context(this);
    return Register(CreateDepthBufferImplement(width, height, format));
}

IShader* GraphicsDeviceBase::CreateShader(const void* textData, size_t byteCount, ShaderCompileResult* result)
{
    ScopedAccessContext context(this);
    return Register(CreateShaderImplement(textData, byteCount, result));
}

ISwapChain* GraphicsDeviceBase::CreateSwapChain(PlatformWindow* window)
{
    ScopedAccessContext context(this);
    return Register(CreateSwapChainImplement(window));
}

void GraphicsDeviceBase::AttachRenderingThread()
{
    uint32_t none = 0;
    // The exchange succeeds only while the id is 0, so a second attach throws even on the thread
    // that is attached already.
    if (!mRenderingThreadId.compare_exchange_strong(none, Thread::GetCurrentThreadId())) {
        ZV_THROW(InvalidOperationException());
    }
}

void GraphicsDeviceBase::DetachRenderingThread()
{
    // One atomic step clears the id and tells whether it was set, so of two competing detaches
    // just one succeeds.
    if (mRenderingThreadId.exchange(0) == 0) {
        ZV_THROW(InvalidOperationException());
    }
}

void GraphicsDeviceBase::AddDeviceResource(IDeviceObject* obj)
{
    if (obj == nullptr) {
        ZV_THROW(ArgumentException("A null device object cannot be registered."));
    }
    MutexScopedLock lock(mListLock);
    mDeviceObjects.Add(obj);
    obj->AddRef();
}

void GraphicsDeviceBase::GCDeviceResource()
{
    MutexScopedLock lock(mListLock);
    for (int i = 0; i < mDeviceObjects.GetCount();) {
        IDeviceObject* object = mDeviceObjects[i];
        // A count of 1 is the list's own reference: the holders have all let go. RemoveAt moves
        // the next object into slot i, so the index advances only past objects that stay. With
        // counts 1, 1 and 2, slot 0 is emptied twice before i moves.
        if (object->GetReferenceCount() == 1) {
            mDeviceObjects.RemoveAt(i);
            object->Release();
        } else {
            ++i;
        }
    }
}

int GraphicsDeviceBase::GetDeviceObjectCount()
{
    MutexScopedLock lock(mListLock);
    return mDeviceObjects.GetCount();
}

}  // namespace Driver
}  // namespace zv
