/*
 * Owns the graphics device and what is built on it: the renderer, the main swap chain and
 * viewport, two drawing contexts, a glyph texture cache and, in threaded mode, the rendering
 * thread. Initialize creates the device first and the rest in order of dependence, while the
 * destructor lets the device go after the objects that use it. Resources register in a list
 * guarded by mResourceLock, and the manager walks copies of that list to finalize them or to tell
 * them of a device change. It also tracks the active drawing context, so that the previous one is
 * deactivated before another takes over.
 */
#include "Graphics/GraphicsManager.h"

#include "Base/CacheManager.h"
#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/BitmapPainter.h"
#include "Graphics/Color.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/ScopedTextureLock.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/IDeviceResetListener.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Viewport.h"
#include "IO/FileManager.h"
#include "Threading/MutexScopedLock.h"

namespace zv {

namespace {

// The first manager whose Initialize completed; main thread only.
GraphicsManager* sDefaultInstance = nullptr;

constexpr int DummyTextureSide = 32;
constexpr int GlyphTextureCacheCount = 512;
// Released atlases parked for reuse, textures and their CPU copies: a
// released font's atlas is kept while it is among the most recent ones.
constexpr uint64_t GlyphTextureCacheMemory = uint64_t(64) << 20;

// Holds a device's context lock for a block, released also when an
// exception leaves it.
class ScopedContextLock
{
public:
    // The device is used without a null check and must outlive this object, because the destructor
    // calls it again.
    explicit ScopedContextLock(Driver::IGraphicsDevice* device) : mDevice(device) { mDevice->LockContext(); }
    ~ScopedContextLock() { mDevice->UnlockContext(); }
    // A copy would unlock the same context a second time.
    ScopedContextLock(const ScopedContextLock&) = delete;
    ScopedContextLock& operator=(const ScopedContextLock&) = delete;

private:
    Driver::IGraphicsDevice* mDevice;
};

}  // namespace

GraphicsManager::GraphicsManager() : mRenderingType(GraphicsRenderingType::Immediate) {}

// Works with or without an earlier Finalize. The dummy texture, swap chain, renderer and
// registered resources go while the device still exists, and the device is finalized after them.
GraphicsManager::~GraphicsManager()
{
    // A manager released without Finalize must not leave the rendering
    // thread running over what goes below.
    if (mRenderingThread || mGraphicsContext || mRenderingContext) {
        Finalize();
    }
    if (mGlyphTextureCache) {
        mGlyphTextureCache->Finalize();
    }
    mDummyTexture = nullptr;
    mMainViewport = nullptr;
    mMainSwapChain = nullptr;
    mRenderer = nullptr;
    mFileManager = nullptr;
    // After a regular Finalize this is the second FinalizeRenderers call on the same text system,
    // so that method has to tolerate being repeated. The text system itself is finalized only if
    // this manager started it.
    if (mTextSystem != nullptr) {
        mTextSystem->FinalizeRenderers();
        if (mTextSystemStarted) {
            mTextSystem->Finalize();
        }
    }
    // What is still registered must not keep a pointer to this manager.
    FinalizeResources();
    if (mGraphicsDevice) {
        // The flag is set when ChangeDevice attached the calling thread, so in threaded mode there
        // is nothing to detach here. The detach has to come before the device is finalized.
        if (mThreadAttached) {
            mGraphicsDevice->DetachRenderingThread();
            mThreadAttached = false;
        }
        mGraphicsDevice->Finalize();
        mGraphicsDevice = nullptr;
    }
    // Destroying another manager leaves the default alone. Once the default is gone, none takes
    // its place until a further Initialize completes.
    if (sDefaultInstance == this) {
        sDefaultInstance = nullptr;
    }
}

// The order of the steps is fixed by what they read: the contexts take the renderer and the main
// swap chain from this manager, and GraphicsContext may create a text renderer, so the text
// system's renderers are initialized before it. The default instance is set last, so an Initialize
// that throws does not make this manager the default.
void GraphicsManager::Initialize(const ConfigData& configData)
{
    mRenderingType = configData.renderingType;
    mAnimationManager = configData.animationManager;
    mFileManager = configData.fileManager;
    mMainWindow = configData.mainWindow;
    mPlatformTextureLoading = configData.platformTextureLoading;

    if (configData.textSystem != nullptr) {
        mTextSystem = configData.textSystem;
        // A missing font manager is taken as the sign that the text system has not been started.
        // One that already has a font manager was started by its owner and is left for the owner
        // to finalize.
        if (mTextSystem->GetFontManager() == nullptr) {
            mTextSystem->Initialize(configData.fileManager);
            mTextSystemStarted = true;
        }
    }

    CreateDevice(configData);

    mRenderer = NewObject<Details::Renderer>(this);
    mMainSwapChain = NewObject<SwapChain>(this, true);
    auto viewport = NewObject<Viewport>();
    viewport->Initialize(this, mMainSwapChain->GetBackBuffer());
    mMainViewport = viewport;

    if (mTextSystem != nullptr) {
        mTextSystem->InitializeRenderers(this);
    }

    auto renderingContext = NewObject<RenderingContext>();
    renderingContext->Initialize(this);
    mRenderingContext = renderingContext;
    auto graphicsContext = NewObject<GraphicsContext>();
    graphicsContext->Initialize(this);
    mGraphicsContext = graphicsContext;

    mGlyphTextureCache = NewObject<CacheManager>(GlyphTextureCacheCount, GlyphTextureCacheMemory);

    // The bitmap text renderer came with the text parts.

    if (IsThreaded()) {
        // Starts last, when the objects created above exist. The member is filled only after Start
        // has returned, and from then on ChangeDevice refuses to work until the thread is stopped.
        auto thread = std::make_unique<RenderingThread>();
        thread->Initialize(mGraphicsDevice.Get());
        thread->Start();
        mRenderingThread = std::move(thread);
    }
    if (sDefaultInstance == nullptr) {
        sDefaultInstance = this;
    }
}

// Checks the settings before a device is created, and hands the device to ChangeDevice only once
// it is known to have a default swap chain. The API value also appears in the error texts.
void GraphicsManager::CreateDevice(const ConfigData& configData)
{
    const int api = configData.graphicsAPI.GetValue();
    if (api != GraphicsAPI::DirectX9 && api != GraphicsAPI::OpenGL) {
        ZV_THROW(ArgumentException("Unknown graphics API %d.", api));
    }
    // A caller's device presents through its owner: the viewport and the
    // contexts would have no back buffer to draw into.
    if (configData.d3d9Device != nullptr) {
        ZV_THROW(NotImplementedException("A host Direct3D 9 device is not supported."));
    }
    // OpenGL has no image loader of its own; the engine decodes.
    if (api == GraphicsAPI::OpenGL) {
        // Overrides the configured value, which Initialize has stored before calling this method.
        mPlatformTextureLoading = false;
    }
    Driver::DeviceCreationParameters parameters;
    parameters.mainWindow = mMainWindow;
    parameters.backBufferSize = configData.backBufferSize;
    const RefPtr<Driver::IGraphicsDevice> device = Driver::DriverTable::CreateDevice(configData.graphicsAPI, parameters);
    if (device.IsNull()) {
        ZV_THROW(InvalidOperationException("The graphics API %d gave no device.", api));
    }
    // The device is not a member yet, so the destructor would not finalize it; that has to happen
    // here before the throw.
    if (device->GetDefaultSwapChain() == nullptr) {
        device->Finalize();
        ZV_THROW(NotImplementedException("A graphics device without a default swap chain is not supported."));
    }
    ChangeDevice(device.Get());
}

// The rendering thread stops first, so that it no longer runs while resources and contexts go. The
// active context is cleared before the contexts it may refer to are released. The device, renderer
// and swap chain stay until the destructor.
void GraphicsManager::Finalize()
{
    StopRenderingThread();
    FinalizeResources();
    mActiveContext = nullptr;
    mGraphicsContext = nullptr;
    mRenderingContext = nullptr;
    // The core's device objects go before the device does.
    if (mTextSystem != nullptr) {
        mTextSystem->FinalizeRenderers();
    }
}

// Does nothing when there is no thread, so a repeated Finalize or a manager in immediate mode
// passes through.
void GraphicsManager::StopRenderingThread()
{
    if (mRenderingThread) {
        mRenderingThread->Dispose();
        mRenderingThread.reset();
    }
}

// Walks a copy because each resource's Finalize calls RemoveResourceObject, which would change the
// list during the walk.
void GraphicsManager::FinalizeResources()
{
    const Array<GraphicsResourceObject*> resources = CopyResourceObjects();
    for (GraphicsResourceObject* resource : resources) {
        resource->Finalize();
    }
}

// First half of a device reset: the listeners are told before the device is. ResumeDevice mirrors
// this, with the device first and the listeners after it, so that they find a device that has been
// reset.
void GraphicsManager::PauseDevice()
{
    if (mGraphicsDevice.IsNull()) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    // The walk uses a copy, so a listener may add or remove listeners from its callback; one
    // removed that way is still called in this round.
    const Array<IDeviceResetListener*> listeners = mDeviceResetListeners;
    for (IDeviceResetListener* listener : listeners) {
        listener->OnPreDeviceReset();
    }
    mGraphicsDevice->OnLostDevice();
}

void GraphicsManager::ResumeDevice()
{
    if (mGraphicsDevice.IsNull()) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    mGraphicsDevice->OnResetDevice();
    const Array<IDeviceResetListener*> listeners = mDeviceResetListeners;
    for (IDeviceResetListener* listener : listeners) {
        listener->OnPostDeviceReset();
    }
}

// Keeps at most one context active; null leaves none. If the graphics context is active and the
// rendering context changes a state, the graphics context's OnDeactivated runs first, and then the
// rendering context's OnActivated marks its whole state to be sent again.
void GraphicsManager::SwitchActiveContext(detail::IContext* context)
{
    if (context == mActiveContext) {
        return;
    }
    // The old context stays the active one while it draws its batch, so
    // that the batch's own switch back to it changes nothing.
    if (mActiveContext != nullptr) {
        mActiveContext->OnDeactivated();
    }
    mActiveContext = context;
    if (mActiveContext != nullptr) {
        mActiveContext->OnActivated();
    }
}

// Either context may still have the old size or the old depth buffer bound, so both are offered
// the change and FollowBackBuffer decides whether it concerns them. A context that has not been
// created is skipped.
void GraphicsManager::OnBackBufferResized(Texture* backBuffer, const Size& oldSize, Texture* oldDepth,
                                          Texture* newDepth)
{
    detail::IContext* contexts[] = {mRenderingContext.Get(), mGraphicsContext.Get()};
    for (detail::IContext* context : contexts) {
        if (context != nullptr) {
            context->FollowBackBuffer(backBuffer, oldSize, oldDepth, newDepth);
        }
    }
}

// Stores a plain pointer, so a listener has to be removed before it is destroyed. Unlike the
// resource list, this one has no lock, so calls from several threads must not overlap.
void GraphicsManager::AddDeviceResetListener(IDeviceResetListener* listener)
{
    mDeviceResetListeners.Add(listener);
}

void GraphicsManager::RemoveDeviceResetListener(IDeviceResetListener* listener)
{
    mDeviceResetListeners.Remove(listener);
}

// Null removes the current device, the current device again changes nothing, and another device
// replaces it. On a replacement the resources hear of it twice: null from RemoveDevice while the
// old device still exists, then the new device at the end.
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
    // Without a rendering thread the calling thread works on the device and attaches to it. In
    // threaded mode mThreadAttached stays false, which also suppresses the later detach.
    if (!IsThreaded()) {
        mGraphicsDevice->AttachRenderingThread();
        mThreadAttached = true;
    }
    // Made before the resources are notified, so that it exists by the time their OnChangeDevice
    // runs.
    CreateDummyTexture();
    const Array<GraphicsResourceObject*> resources = CopyResourceObjects();
    for (GraphicsResourceObject* resource : resources) {
        resource->OnChangeDevice(device);
    }
}

// Resources and the dummy texture let go while the device still exists; then the thread detaches
// and the device is finalized. Without a device the resources are still told null.
void GraphicsManager::RemoveDevice()
{
    const Array<GraphicsResourceObject*> resources = CopyResourceObjects();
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
    // Locals are destroyed in reverse order, so the texture lock ends before the context lock, and
    // both are held while the painter writes.
    ScopedContextLock context(mGraphicsDevice.Get());
    Driver::ScopedTextureLock lock(mDummyTexture.Get());
    BitmapPainter painter(lock.GetBitmap());
    painter.Clear(Color(255, 255, 255, 255));
}

// Keeps a plain pointer and no reference. GraphicsResourceObject takes itself off the list in
// Finalize, which its destructor also calls.
void GraphicsManager::AddResourceObject(GraphicsResourceObject* object)
{
    MutexScopedLock lock(mResourceLock);
    mResourceObjects.Add(object);
}

void GraphicsManager::RemoveResourceObject(GraphicsResourceObject* object)
{
    MutexScopedLock lock(mResourceLock);
    mResourceObjects.Remove(object);
}

int GraphicsManager::GetResourceObjectCount() const
{
    MutexScopedLock lock(mResourceLock);
    return mResourceObjects.GetCount();
}

// Lets callers walk the resources after the lock is released, so that a callback can register or
// remove resources. The copy holds plain pointers and keeps none of the objects alive.
Array<GraphicsResourceObject*> GraphicsManager::CopyResourceObjects() const
{
    MutexScopedLock lock(mResourceLock);
    // A copy of its own, not a share of the list's storage.
    Array<GraphicsResourceObject*> copy;
    copy.Reserve(mResourceObjects.GetCount());
    for (GraphicsResourceObject* object : mResourceObjects) {
        copy.Add(object);
    }
    return copy;
}

// Resolves an optional manager argument: a given manager is returned as it is, and null gives the
// default, which may itself be null.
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

// Reports a missing text system as null, whereas LookupGlyphTextureCache throws for it.
FontManager* GraphicsManager::GetFontManager() const
{
    return mTextSystem != nullptr ? mTextSystem->GetFontManager() : nullptr;
}

Internal::FontGlyphTextureCache* GraphicsManager::LookupGlyphTextureCache(Font* font)
{
    if (mTextSystem == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no text parts."));
    }
    return mTextSystem->LookupGlyphTextureCache(this, font);
}

}  // namespace zv
