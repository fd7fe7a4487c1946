#include "Graphics/GraphicsManager.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/BitmapPainter.h"
#include "Graphics/Color.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/ScopedTextureLock.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingThread.h"
#include "IO/FileManager.h"

namespace zv {

namespace {

// The first manager whose Initialize completed; main thread only.
GraphicsManager* sDefaultInstance = nullptr;

constexpr int DummyTextureSide = 32;

// Holds a device's context lock for a block, released also when an
// exception leaves it.
class ScopedContextLock
{
public:
    explicit ScopedContextLock(Driver::IGraphicsDevice* device) : mDevice(device) { mDevice->LockContext(); }
    ~ScopedContextLock() { mDevice->UnlockContext(); }
    ScopedContextLock(const ScopedContextLock&) = delete;
    ScopedContextLock& operator=(const ScopedContextLock&) = delete;

private:
    Driver::IGraphicsDevice* mDevice;
};

}  // namespace

GraphicsManager::GraphicsManager() : mRenderingType(GraphicsRenderingType::Immediate) {}

GraphicsManager::~GraphicsManager()
{
    if (mRenderingThread) {
        mRenderingThread->Dispose();
        mRenderingThread.reset();
    }
    mRenderer = nullptr;
    // What is still registered must not keep a pointer to this manager.
    Array<GraphicsResourceObject*> resources = mResourceObjects;
    for (GraphicsResourceObject* resource : resources) {
        resource->Finalize();
    }
    mDummyTexture = nullptr;
    mFileManager = nullptr;
    if (mGraphicsDevice) {
        if (mThreadAttached) {
            mGraphicsDevice->DetachRenderingThread();
            mThreadAttached = false;
        }
        mGraphicsDevice->Finalize();
        mGraphicsDevice = nullptr;
    }
    if (sDefaultInstance == this) {
        sDefaultInstance = nullptr;
    }
}

void GraphicsManager::Initialize(const ConfigData& configData)
{
    mRenderingType = configData.renderingType;
    mAnimationManager = configData.animationManager;
    mFileManager = configData.fileManager;
    mMainWindow = configData.mainWindow;
    mPlatformTextureLoading = configData.platformTextureLoading;

    // OpenGL has no image loader of its own; the engine decodes.
    if (configData.graphicsAPI == GraphicsAPI::OpenGL) {
        mPlatformTextureLoading = false;
    }
    Driver::DeviceCreationParameters parameters;
    parameters.mainWindow = mMainWindow;
    parameters.backBufferSize = configData.backBufferSize;
    const RefPtr<Driver::IGraphicsDevice> device =
        Driver::DriverTable::CreateDevice(configData.graphicsAPI, parameters);
    if (device.IsNull()) {
        ZV_THROW(InvalidOperationException("The graphics API %d gave no device.",
                                           static_cast<int>(configData.graphicsAPI)));
    }
    ChangeDevice(device.Get());

    mRenderer = NewObject<Details::Renderer>(this);

    if (IsThreaded()) {
        auto thread = std::make_unique<RenderingThread>();
        thread->Initialize(mGraphicsDevice.Get());
        thread->Start();
        mRenderingThread = std::move(thread);
    }
    if (sDefaultInstance == nullptr) {
        sDefaultInstance = this;
    }
}

void GraphicsManager::Finalize()
{
    if (mRenderingThread) {
        mRenderingThread->Dispose();
        mRenderingThread.reset();
    }
    Array<GraphicsResourceObject*> resources = mResourceObjects;
    for (GraphicsResourceObject* resource : resources) {
        resource->Finalize();
    }
}

void GraphicsManager::ChangeDevice(Driver::IGraphicsDevice* device)
{
    if (mRenderingThread) {
        ZV_THROW(InvalidOperationException("The device cannot change while a rendering thread works on it."));
    }
    if (device == nullptr) {
        RemoveDevice();
        return;
    }
    if (device == mGraphicsDevice.Get()) {
        return;
    }
    // The old device leaves the way a null change takes it, so that the
    // resources drop their old device objects and the calling thread is
    // free to attach to the new one.
    const RefPtr<Driver::IGraphicsDevice> holder(device, true);
    if (mGraphicsDevice) {
        RemoveDevice();
    }
    mGraphicsDevice = device;
    if (!IsThreaded()) {
        mGraphicsDevice->AttachRenderingThread();
        mThreadAttached = true;
    }
    CreateDummyTexture();
    Array<GraphicsResourceObject*> resources = mResourceObjects;
    for (GraphicsResourceObject* resource : resources) {
        resource->OnChangeDevice(device);
    }
}

void GraphicsManager::RemoveDevice()
{
    Array<GraphicsResourceObject*> resources = mResourceObjects;
    for (GraphicsResourceObject* resource : resources) {
        resource->OnChangeDevice(nullptr);
    }
    mDummyTexture = nullptr;
    if (mGraphicsDevice) {
        if (mThreadAttached) {
            mGraphicsDevice->DetachRenderingThread();
            mThreadAttached = false;
        }
        mGraphicsDevice->Finalize();
        mGraphicsDevice = nullptr;
    }
}

void GraphicsManager::CreateDummyTexture()
{
    mDummyTexture = RefPtr<Driver::ITexture>(
        mGraphicsDevice->CreateTexture(Size(DummyTextureSide, DummyTextureSide), 1, TextureFormat::R8G8B8A8, nullptr),
        false);
    ScopedContextLock context(mGraphicsDevice.Get());
    Driver::ScopedTextureLock lock(mDummyTexture.Get());
    BitmapPainter painter(lock.GetBitmap());
    painter.Clear(Color(255, 255, 255, 255));
}

void GraphicsManager::AddResourceObject(GraphicsResourceObject* object)
{
    mResourceObjects.Add(object);
}

void GraphicsManager::RemoveResourceObject(GraphicsResourceObject* object)
{
    mResourceObjects.Remove(object);
}

GraphicsManager* GraphicsManager::GetInstance(GraphicsManager* manager)
{
    return manager != nullptr ? manager : sDefaultInstance;
}

GraphicsAPI GraphicsManager::GetGraphicsAPI() const
{
    if (mGraphicsDevice.IsNull()) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    return mGraphicsDevice->GetGraphicsAPI();
}

RenderingCommandList* GraphicsManager::GetPrimaryRenderingCommandList() const
{
    if (mRenderer.IsNull()) {
        ZV_THROW(InvalidOperationException("The graphics manager has no renderer."));
    }
    return mRenderer->GetPrimaryCommandList();
}

}  // namespace zv
