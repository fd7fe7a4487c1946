#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/GraphicsAPI.h"
#include "Graphics/GraphicsRenderingType.h"

#include <memory>

namespace zv {

class FileManager;
class GraphicsResourceObject;
class PlatformWindow;
class RenderingCommandList;
class RenderingThread;

namespace Details {
class Renderer;
}

namespace detail {
class ITextSystem;
}

namespace Driver {
class IGraphicsDevice;
class ITexture;
}  // namespace Driver

// The root of the graphics core: it creates the device that the settings
// choose, owns the renderer front end and, in threaded mode, the rendering
// thread, and keeps the list of every device-dependent resource so that it
// can step them through device changes. Main thread only; the resource list
// has no lock.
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
    };

    GraphicsManager();
    ~GraphicsManager() override;
    GraphicsManager(const GraphicsManager&) = delete;
    GraphicsManager& operator=(const GraphicsManager&) = delete;

    // Creates the device of the configured API (an unknown one is a
    // zv::ArgumentException), the renderer and, in threaded mode, the
    // rendering thread. The first manager to complete this becomes the
    // default instance.
    void Initialize(const ConfigData& configData);
    // Stops the rendering thread and unregisters every resource.
    void Finalize();
    // Installs a device (removing the previous one first) or, with null,
    // removes it. zv::InvalidOperationException while a rendering thread
    // exists.
    void ChangeDevice(Driver::IGraphicsDevice* device);

    void AddResourceObject(GraphicsResourceObject* object);
    // Removes the first occurrence; an object not listed is ignored.
    void RemoveResourceObject(GraphicsResourceObject* object);
    int GetResourceObjectCount() const { return mResourceObjects.GetCount(); }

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
    FileManager* GetFileManager() const { return mFileManager.Get(); }
    Driver::ITexture* GetDummyTexture() const { return mDummyTexture.Get(); }
    bool IsPlatformTextureLoading() const { return mPlatformTextureLoading; }
    RenderingCommandList* GetPrimaryRenderingCommandList() const;
    // The text parts that texture text draws with; not owned, their owner
    // clears it before they go. Null: textures cannot draw text.
    void SetTextSystem(detail::ITextSystem* textSystem) { mTextSystem = textSystem; }
    detail::ITextSystem* GetTextSystem() const { return mTextSystem; }

private:
    void CreateDummyTexture();
    void RemoveDevice();

    void* mAnimationManager = nullptr;
    RefPtr<FileManager> mFileManager;
    PlatformWindow* mMainWindow = nullptr;
    GraphicsRenderingType mRenderingType;
    // No references: every resource unregisters before it goes.
    Array<GraphicsResourceObject*> mResourceObjects;
    RefPtr<Driver::IGraphicsDevice> mGraphicsDevice;
    RefPtr<Details::Renderer> mRenderer;
    std::unique_ptr<RenderingThread> mRenderingThread;
    RefPtr<Driver::ITexture> mDummyTexture;
    bool mPlatformTextureLoading = false;
    detail::ITextSystem* mTextSystem = nullptr;
    // Set while the calling thread is attached to the device in immediate
    // mode.
    bool mThreadAttached = false;
};

}  // namespace zv
