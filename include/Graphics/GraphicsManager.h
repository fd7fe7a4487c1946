#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/GraphicsAPI.h"
#include "Graphics/GraphicsRenderingType.h"
#include "Threading/Mutex.h"

#include <memory>

namespace zv {

class CacheManager;
class FileManager;
class Font;
class FontManager;
class GraphicsContext;
class GraphicsResourceObject;
class IDeviceResetListener;
class PlatformWindow;
class RenderingCommandList;
class RenderingContext;
class RenderingThread;
class SwapChain;
class Texture;
class Viewport;

namespace detail {
class IContext;
}

namespace Details {
class Renderer;
}

namespace detail {
class ITextSystem;
}

namespace Internal {
class FontGlyphTextureCache;
}

namespace Driver {
class IGraphicsDevice;
class ITexture;
}  // namespace Driver

// The root of the graphics core: it creates the device that the settings
// choose, owns the renderer front end, the main swap chain and viewport,
// the two drawing contexts, the glyph-atlas cache and, in threaded mode,
// the rendering thread, keeps the lists of device-dependent resources and
// of device-reset listeners, and tracks the active drawing context. Main
// thread only, but for the resource list: a resource whose last reference
// a command list held goes on the rendering thread, when the list is
// reset, and unregisters there.
//
// Fonts, the text renderer core, the bitmap text renderer and glyph
// atlases come from the text library through its seam (ITextSystem), which
// the manager's maker hands over.
class GraphicsManager : public RefObject
{
public:
    struct ConfigData
    {
        GraphicsAPI graphicsAPI = GraphicsAPI::DirectX9;
        GraphicsRenderingType renderingType = GraphicsRenderingType::Threaded;
        PlatformWindow* mainWindow = nullptr;
        Size backBufferSize;
        void* animationManager = nullptr;
        FileManager* fileManager = nullptr;
        bool platformTextureLoading = false;
        // A caller's IDirect3DDevice9.
        void* d3d9Device = nullptr;
        bool preserveFpuState = false;
        // The text parts, not owned; they must outlive the manager. The
        // manager starts them when they are not started yet, and then also
        // ends them.
        detail::ITextSystem* textSystem = nullptr;
    };

    GraphicsManager();
    ~GraphicsManager() override;
    GraphicsManager(const GraphicsManager&) = delete;
    GraphicsManager& operator=(const GraphicsManager&) = delete;

    // Creates the device of the configured API (an unknown one is a
    // zv::ArgumentException before any device exists; a device without a
    // default swap chain, or a host Direct3D 9 device, a
    // zv::NotImplementedException), then everything that draws on it. The
    // first manager to complete this becomes the default instance.
    void Initialize(const ConfigData& configData);
    // Stops the rendering thread, unregisters every resource and releases
    // the drawing contexts.
    void Finalize();
    // Installs a device (removing the previous one first) or, with null,
    // removes it. zv::InvalidOperationException while a rendering thread
    // exists.
    void ChangeDevice(Driver::IGraphicsDevice* device);

    // Listeners first, then the device's objects drop their device
    // resources.
    void PauseDevice();
    // The device's objects rebuild, then the listeners are told.
    void ResumeDevice();
    // Deactivates the active context (its pending batch is drawn) and
    // activates context; the active one again changes nothing, null leaves
    // none active.
    void SwitchActiveContext(detail::IContext* context);
    // The main swap chain's back buffer changed size and oldDepth gave way
    // to newDepth: the drawing contexts follow.
    void OnBackBufferResized(Texture* backBuffer, const Size& oldSize, Texture* oldDepth, Texture* newDepth);

    void AddResourceObject(GraphicsResourceObject* object);
    // Removes the first occurrence; an object not listed is ignored.
    void RemoveResourceObject(GraphicsResourceObject* object);
    int GetResourceObjectCount() const;
    // Listeners are not held; each removes itself before it goes.
    void AddDeviceResetListener(IDeviceResetListener* listener);
    void RemoveDeviceResetListener(IDeviceResetListener* listener);

    // The given manager, or the default instance for null.
    static GraphicsManager* GetInstance(GraphicsManager* manager = nullptr);

    GraphicsRenderingType GetRenderingType() const { return mRenderingType; }
    bool IsThreaded() const { return mRenderingType == GraphicsRenderingType::Threaded; }
    // zv::InvalidOperationException without a device.
    GraphicsAPI GetGraphicsAPI() const;
    Driver::IGraphicsDevice* GetGraphicsDevice() const { return mGraphicsDevice.Get(); }
    Details::Renderer* GetRenderer() const { return mRenderer.Get(); }
    // Null in immediate mode.
    RenderingThread* GetRenderingThread() const { return mRenderingThread.get(); }
    detail::IContext* GetActiveContext() const { return mActiveContext; }
    SwapChain* GetMainSwapChain() const { return mMainSwapChain.Get(); }
    Viewport* GetMainViewport() const { return mMainViewport.Get(); }
    GraphicsContext* GetGraphicsContext() const { return mGraphicsContext.Get(); }
    RenderingContext* GetRenderingContext() const { return mRenderingContext.Get(); }
    CacheManager* GetGlyphTextureCache() const { return mGlyphTextureCache.Get(); }
    FileManager* GetFileManager() const { return mFileManager.Get(); }
    Driver::ITexture* GetDummyTexture() const { return mDummyTexture.Get(); }
    bool IsPlatformTextureLoading() const { return mPlatformTextureLoading; }
    RenderingCommandList* GetPrimaryRenderingCommandList() const;
    // The text parts that texture text draws with; not owned, their owner
    // clears it before they go. Null: textures cannot draw text.
    void SetTextSystem(detail::ITextSystem* textSystem) { mTextSystem = textSystem; }
    detail::ITextSystem* GetTextSystem() const { return mTextSystem; }
    // Null without text parts.
    FontManager* GetFontManager() const;
    // The glyph atlas of font (null: the default font), found or made; one
    // reference for the caller. zv::InvalidOperationException without text
    // parts.
    Internal::FontGlyphTextureCache* LookupGlyphTextureCache(Font* font);

private:
    void CreateDevice(const ConfigData& configData);
    void CreateDummyTexture();
    void RemoveDevice();
    void StopRenderingThread();
    void FinalizeResources();
    // A copy of the resource list to walk: a resource may unregister while
    // a walk calls into another one.
    Array<GraphicsResourceObject*> CopyResourceObjects() const;

    void* mAnimationManager = nullptr;
    RefPtr<FileManager> mFileManager;
    PlatformWindow* mMainWindow = nullptr;
    GraphicsRenderingType mRenderingType;
    // No references: every resource unregisters before it goes. A leaf
    // lock: nothing is called while it is held.
    mutable Mutex mResourceLock;
    Array<GraphicsResourceObject*> mResourceObjects;  // guarded by mResourceLock
    RefPtr<CacheManager> mGlyphTextureCache;
    Array<IDeviceResetListener*> mDeviceResetListeners;
    RefPtr<Driver::IGraphicsDevice> mGraphicsDevice;
    RefPtr<SwapChain> mMainSwapChain;
    RefPtr<Details::Renderer> mRenderer;
    std::unique_ptr<RenderingThread> mRenderingThread;
    RefPtr<Viewport> mMainViewport;
    // Borrowed: one of the two contexts below, or null.
    detail::IContext* mActiveContext = nullptr;
    RefPtr<RenderingContext> mRenderingContext;
    RefPtr<GraphicsContext> mGraphicsContext;
    RefPtr<Driver::ITexture> mDummyTexture;
    bool mPlatformTextureLoading = false;
    detail::ITextSystem* mTextSystem = nullptr;
    // Set when this manager started the text parts and so ends them.
    bool mTextSystemStarted = false;
    // Set while the calling thread is attached to the device in immediate
    // mode.
    bool mThreadAttached = false;
};

}  // namespace zv
