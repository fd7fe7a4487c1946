#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/Device/DeviceState.h"
#include "Graphics/Device/GraphicsDeviceBase.h"

#include <d3d9.h>
#include <d3dx9.h>

namespace zv {

class FileManager;
class PlatformWindow;

namespace Driver {

class DX9Renderer;
class DX9StateCache;
class DX9SwapChain;

// The Direct3D 9 back end: its own device on the main window, or a device
// of the host application that the engine draws into.
class DX9GraphicsDevice : public GraphicsDeviceBase
{
public:
    struct ConfigData
    {
        PlatformWindow* MainWindow = nullptr;
        FileManager* FileManager = nullptr;
        // A device of the host application; null creates one.
        IDirect3DDevice9* D3D9Device = nullptr;
        Size BackbufferSize{640, 480};
        bool EnableVSyncWait = false;
        bool EnableFPUPreserve = false;
    };

    DX9GraphicsDevice();
    ~DX9GraphicsDevice() override;

    void Initialize(const ConfigData& config);

    void Finalize() override;
    bool IsStandalone() const override { return mDirect3D != nullptr; }
    GraphicsAPI GetGraphicsAPI() const override { return GraphicsAPI::DirectX9; }
    ISwapChain* GetDefaultSwapChain() override;
    IRenderer* GetRenderer() override;
    DeviceState GetDeviceState() const override { return mDeviceState; }
    // Only while Paused; a failed reset leaves the device Paused, so that a
    // later call can try again.
    void ResetDevice() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void LockContext() override {}
    void UnlockContext() override {}

    IDirect3DDevice9* GetIDirect3DDevice9() const { return mDevice; }
    ID3DXEffectPool* GetD3DXEffectPool() const { return mEffectPool; }
    FileManager* GetFileManager() const { return mFileManager; }
    DX9Renderer* GetDX9Renderer() const { return mRenderer.Get(); }
    // What the device holds; every state call of the renderer and the
    // effects goes through it.
    DX9StateCache* GetStateCache() const { return mStateCache; }
    const D3DCAPS9& GetCaps() const { return mCaps; }
    void CreateOrResetDevice(bool fullScreen);
    // The swap chain's detection and resize write the state.
    void SetDeviceState(DeviceState state) { mDeviceState = state; }

protected:
    RefPtr<IVertexBuffer> CreateVertexBufferImplement(const VertexElement* elements, int elementsCount,
                                                      int vertexCount, const void* data,
                                                      DeviceResourceUsage usage) override;
    RefPtr<IIndexBuffer> CreateIndexBufferImplement(int indexCount, const void* initialData, IndexBufferFormat format,
                                                    DeviceResourceUsage usage) override;
    RefPtr<ITexture> CreateTextureImplement(const Size& size, uint32_t mipLevels, TextureFormat format,
                                            const void* initialData) override;
    RefPtr<ITexture> CreateTexturePlatformLoadingImplement(Stream* stream, uint32_t mipLevels,
                                                           TextureFormat format) override;
    RefPtr<ITexture> CreateRenderTargetImplement(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                 TextureFormat format) override;
    RefPtr<ITexture> CreateDepthBufferImplement(uint32_t width, uint32_t height, TextureFormat format) override;
    RefPtr<IShader> CreateShaderImplement(const void* textData, size_t byteCount,
                                          ShaderCompileResult* result) override;
    RefPtr<ISwapChain> CreateSwapChainImplement(PlatformWindow* window) override;

private:
    void CheckDeviceInformation();
    void WriteReport();

    FileManager* mFileManager = nullptr;
    RefPtr<PlatformWindow> mMainWindow;
    RefPtr<DX9Renderer> mRenderer;
    RefPtr<DX9SwapChain> mDefaultSwapChain;
    // Written by the presenting thread (detection) and by the main thread
    // (reset sequence) while the rendering thread is held.
    DeviceState mDeviceState = DeviceState::Lost;
    IDirect3D9* mDirect3D = nullptr;
    IDirect3DDevice9* mDevice = nullptr;
    D3DPRESENT_PARAMETERS mPresentParameters = {};
    ID3DXEffectPool* mEffectPool = nullptr;
    // One reference; each effect holds another as its state manager.
    DX9StateCache* mStateCache = nullptr;
    bool mFPUPreserve = false;
    D3DCAPS9 mCaps = {};
    D3DDISPLAYMODE mDisplayMode = {};
    DWORD mMultiSampleQualityWindowed = 0;
    DWORD mMultiSampleQualityFullScreen = 0;
    D3DDEVTYPE mDeviceType = D3DDEVTYPE_HAL;
};

}  // namespace Driver
}  // namespace zv
