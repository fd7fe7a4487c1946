/*
 * Brings up Direct3D 9, on a device of its own for the main window or on one the host passes in,
 * and makes the engine's resources on it. Initialize runs from the capability check through device
 * creation to state cache, effect pool and renderer. Recovery from a lost device takes three calls
 * in order: OnLostDevice pauses and lets resources go, ResetDevice resets the Direct3D device, and
 * OnResetDevice restores the resources. Finalize drops the renderer and swap chain, which are made
 * with a pointer to this device, and the destructor then releases the COM objects.
 */
#include "Device/DirectX9/DX9GraphicsDevice.h"

#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Base/Logger.h"
#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9DepthBuffer.h"
#include "Device/DirectX9/DX9IndexBuffer.h"
#include "Device/DirectX9/DX9Module.h"
#include "Device/DirectX9/DX9RenderTargetTexture.h"
#include "Device/DirectX9/DX9Renderer.h"
#include "Device/DirectX9/DX9Shader.h"
#include "Device/DirectX9/DX9StateCache.h"
#include "Device/DirectX9/DX9SwapChain.h"
#include "Device/DirectX9/DX9Texture.h"
#include "Device/DirectX9/DX9VertexBuffer.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/TextureFormat.h"
#include "IO/Stream.h"
#include "Platform/PlatformSupport.h"
#include "Platform/PlatformWindow.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace zv {
namespace Driver {

namespace {

// The capability report, in Shift_JIS as every built-in text is; held in
// the system code page through the text table. The last two are the
// words for a set and a clear capability bit.
constexpr const char* ReportTexts[] = {
    "\x83O\x83\x89\x83t\x83" "B\x83" "b\x83N\x83" "f\x83o\x83" "C\x83X\x82\xCC\x8F\xEE\x95\xF1\x82\xF0\x8E\xE6\x93\xBE\x82\xB5\x82\xDC\x82\xB7...",
    "    \x83X\x83N\x83\x8A\x81[\x83\x93\x82\xCC\x95\x9D             : %u",
    "    \x83X\x83N\x83\x8A\x81[\x83\x93\x82\xCC\x8D\x82\x82\xB3           : %u",
    "    \x83\x8A\x83t\x83\x8C\x83" "b\x83V\x83\x85\x83\x8C\x81[\x83g         : %u",
    "    \x83" "f\x83" "B\x83X\x83v\x83\x8C\x83" "C\x83t\x83H\x81[\x83}\x83" "b\x83g   : %s",
    "    \x83" "e\x83N\x83X\x83`\x83\x83",
    "        \x8D\xC5\x91\xE5\x89\xA1\x95\x9D               : %u",
    "        \x8D\xC5\x91\xE5\x8F" "c\x95\x9D               : %u",
    "        2 \x82\xCC\x97\xDD\x8F\xE6\x90\xA7\x8C\xC0           : %s",
    "        2 \x82\xCC\x97\xDD\x8F\xE6\x90\xA7\x8C\xC0\x82\xCC\x8C\xC0\x92\xE8\x89\xF0\x8F\x9C : %s",
    "        \x90\xB3\x95\xFB\x8C`\x90\xA7\x8C\xC0             : %s",
    "        \x93\xAE\x93I\x83" "e\x83N\x83X\x83`\x83\x83         : %s",
    "    \x83L\x83\x85\x81[\x83u\x83" "e\x83N\x83X\x83`\x83\x83         : %s",
    "        2 \x82\xCC\x97\xDD\x8F\xE6\x90\xA7\x8C\xC0           : %s",
    "    \x83{\x83\x8A\x83\x85\x81[\x83\x80\x83" "e\x83N\x83X\x83`\x83\x83       : %s",
    "        2 \x82\xCC\x97\xDD\x8F\xE6\x90\xA7\x8C\xC0           : %s",
    "        \xC3\xDE\xA8\xD2\xDD\xBC\xDE\xAE\xDD\x8D\xC5\x91\xE5\x92l        : %u",
    "    \x88\xD9\x95\xFB\x90\xAB\x82\xCC\x8E\x9F\x90\x94               : %u",
    "    \x88\xD9\x95\xFB\x90\xAB\x83t\x83" "B\x83\x8B\x83^\x8Ag\x91\xE5         : %s",
    "    \x88\xD9\x95\xFB\x90\xAB\x83t\x83" "B\x83\x8B\x83^\x8Fk\x8F\xAC         : %s",
    "    \x8D\xC5\x91\xE5\x83v\x83\x8A\x83~\x83" "e\x83" "B\x83u\x90\x94         : %u",
    "    \x8D\xC5\x91\xE5\x83" "C\x83\x93\x83" "f\x83" "b\x83N\x83X\x90\x94         : %u",
    "    \x92\xB8\x93_\x83V\x83" "F\x81[\x83_\x83o\x81[\x83W\x83\x87\x83\x93     : %u.%u",
    "    \x83s\x83N\x83Z\x83\x8B\x83V\x83" "F\x81[\x83_\x83o\x81[\x83W\x83\x87\x83\x93 : %u.%u",
    "    \x83}\x83\x8B\x83`\x83\x8C\x83\x93\x83_\x81[\x83^\x81[\x83Q\x83" "b\x83g\x90\x94 : %u",
    "    MSAA \x83\x8C\x83x\x83\x8B(Window)        : %u",
    "    MSAA \x83\x8C\x83x\x83\x8B(FullScreen)    : %u",
    "\x82\xA0\x82\xE8",
    "\x82\xC8\x82\xB5",
};
// The table has 29 entries; without the two words, 27 report lines remain at indices 0 to 26, and
// the words sit at 27 and 28.
constexpr int ReportLineCount = static_cast<int>(sizeof(ReportTexts) / sizeof(ReportTexts[0])) - 2;

// Looks a text up by a key such as DX9DeviceReport3, so an entry already in the table wins over
// the built-in one. Otherwise the built-in text is registered under that key and read back, which
// later calls then find directly.
const char* ReportText(int index)
{
    // The 15-character prefix, at most 11 characters for an int and the terminator fit in 32.
    char key[32];
    std::snprintf(key, sizeof(key), "DX9DeviceReport%d", index);
    const char* text = InternalResource::GetManager().GetString(key, nullptr);
    if (text == nullptr) {
        InternalResource::SetShiftJisString(key, ReportTexts[index]);
        text = InternalResource::GetString(key, "");
    }
    return text;
}

// Tried in this order: hardware first, then the reference rasterizer, then a pluggable software
// device.
constexpr D3DDEVTYPE DeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF, D3DDEVTYPE_SW};

}  // namespace

DX9GraphicsDevice::DX9GraphicsDevice() = default;

// Releases in the reverse order of creation, so that nothing outlives what it was made from.
// ReleaseCom skips null, which lets a device whose Initialize failed halfway be destroyed too. The
// state cache is made with new but is reference counted, so it is released like the others.
DX9GraphicsDevice::~DX9GraphicsDevice()
{
    ReleaseCom(mEffectPool);
    ReleaseCom(mStateCache);
    ReleaseCom(mDevice);
    ReleaseCom(mDirect3D);
}

void DX9GraphicsDevice::Initialize(const ConfigData& config)
{
    mMainWindow = config.MainWindow;
    mFileManager = config.FileManager;
    mFPUPreserve = config.EnableFPUPreserve;
    DX9Module::Initialize();

    // With a host device, mDirect3D and the default swap chain stay null and the capability check
    // is skipped; later methods test for these nulls.
    if (config.D3D9Device == nullptr) {
        if (config.MainWindow == nullptr) {
            ZV_THROW(ArgumentException("A Direct3D 9 device of its own needs the main window."));
        }
        mDirect3D = DX9Module::Direct3DCreate9(D3D_SDK_VERSION);
        if (mDirect3D == nullptr) {
            ZV_THROW(InvalidOperationException("Direct3DCreate9 failed."));
        }
        // Has to come before CreateOrResetDevice, which uses the device type and display mode
        // found here.
        CheckDeviceInformation();
        // Made before the device because CreateOrResetDevice asks it for the back buffer size. It
        // is told of the finished device only at the end of Initialize, through OnResetDevice.
        mDefaultSwapChain = NewObject<DX9SwapChain>(this, config.MainWindow, config.BackbufferSize);
        mPresentParameters = {};
        mPresentParameters.BackBufferCount = 1;
        // Direct3D makes no depth surface along with the device; depth buffers are separate
        // objects from CreateDepthBufferImplement.
        mPresentParameters.EnableAutoDepthStencil = FALSE;
        mPresentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        mPresentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        // With the wait enabled, Present keeps to the vertical retrace; otherwise frames are shown
        // at once.
        mPresentParameters.PresentationInterval =
            config.EnableVSyncWait ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
        mPresentParameters.FullScreen_RefreshRateInHz = 0;
        mPresentParameters.hDeviceWindow = static_cast<HWND>(PlatformSupport::GetWindowHandle(config.MainWindow));
        CreateOrResetDevice(false);
    } else {
        mDevice = config.D3D9Device;
        // Balances the release in the destructor and leaves the host's own reference untouched.
        mDevice->AddRef();
    }
    // Needs the finished device, which is why the cache can still be null when CreateOrResetDevice
    // runs for the first time.
    mStateCache = new DX9StateCache(mDevice);
    ZV_DX9_CHECK(DX9Module::D3DXCreateEffectPool(&mEffectPool));
    mRenderer = NewObject<DX9Renderer>(this);
    if (mDefaultSwapChain) {
        mDefaultSwapChain->OnResetDevice();
    }
}

// Settles the device type and fills mCaps and mDisplayMode, then logs them and throws if the
// adapter is below shader model 2.0. It needs only mDirect3D, so it can run before a device
// exists.
void DX9GraphicsDevice::CheckDeviceInformation()
{
    HRESULT result = E_FAIL;
    for (D3DDEVTYPE type : DeviceTypes) {
        result = mDirect3D->GetDeviceCaps(0, type, &mCaps);
        if (SUCCEEDED(result)) {
            mDeviceType = type;
            break;
        }
    }
    // Reached with a failure only if all three types were refused; the exception then carries the
    // HRESULT of the last one tried.
    if (FAILED(result)) {
        ZV_THROW(COMException(result));
    }
    ZV_DX9_CHECK(mDirect3D->GetAdapterDisplayMode(0, &mDisplayMode));
    // A refused query is no error here: it is recorded as 0 quality levels. TRUE asks for windowed
    // mode, and the next query asks for full screen.
    if (FAILED(mDirect3D->CheckDeviceMultiSampleType(0, mDeviceType, mDisplayMode.Format, TRUE,
                                                     D3DMULTISAMPLE_NONMASKABLE, &mMultiSampleQualityWindowed))) {
        mMultiSampleQualityWindowed = 0;
    }
    if (FAILED(mDirect3D->CheckDeviceMultiSampleType(0, mDeviceType, mDisplayMode.Format, FALSE,
                                                     D3DMULTISAMPLE_NONMASKABLE, &mMultiSampleQualityFullScreen))) {
        mMultiSampleQualityFullScreen = 0;
    }
    // Written ahead of the shader checks, so an adapter that is turned down still leaves its
    // capabilities in the log.
    WriteReport();
    if (mCaps.MaxTextureWidth > 0 && mCaps.MaxTextureHeight > 0) {
        // The capabilities are unsigned while Size takes ints: 16384 passes unchanged, and
        // 0xFFFFFFFF is cut to INT_MAX.
        SetMaxTextureSize(Size(static_cast<int>(std::min<DWORD>(mCaps.MaxTextureWidth, INT_MAX)),
                               static_cast<int>(std::min<DWORD>(mCaps.MaxTextureHeight, INT_MAX))));
    }
    // Version words compare by major and then minor number: 1.1 is 0xFFFE0101 and falls below
    // 0xFFFE0200, while 3.0 is 0xFFFE0300 and passes.
    if (mCaps.VertexShaderVersion < D3DVS_VERSION(2, 0)) {
        ZV_THROW(InvalidOperationException("Invalid vertex shader version."));
    }
    if (mCaps.PixelShaderVersion < D3DPS_VERSION(2, 0)) {
        ZV_THROW(InvalidOperationException("Invalid pixel shader version."));
    }
}

// Writes the 27 report lines in table order. Each text() call takes the next entry, so the calls
// and ReportTexts must be changed together, and the arguments must match that entry's %u, %s or
// %u.%u. An added or removed line shifts all that follow.
void DX9GraphicsDevice::WriteReport()
{
    // The two words stand right behind the report lines, so they must stay last in the table, set
    // before clear.
    const char* yes = ReportText(ReportLineCount);
    const char* no = ReportText(ReportLineCount + 1);
    auto flag = [&](DWORD bits, DWORD bit) { return (bits & bit) != 0 ? yes : no; };
    const D3DCAPS9& c = mCaps;
    int line = 0;
    auto text = [&]() { return ReportText(line++); };
    const Logger::Level info = Logger::Level::Info;
    // This text and the texture heading below take no value, so they are passed as data and not as
    // a format.
    Logger::WriteLine(info, "%s", text());
    Logger::WriteLine(info, text(), mDisplayMode.Width);
    Logger::WriteLine(info, text(), mDisplayMode.Height);
    Logger::WriteLine(info, text(), mDisplayMode.RefreshRate);
    Logger::WriteLine(info, text(), DX9Module::GetD3DFormatName(mDisplayMode.Format));
    Logger::WriteLine(info, "%s", text());
    Logger::WriteLine(info, text(), static_cast<unsigned>(c.MaxTextureWidth));
    Logger::WriteLine(info, text(), static_cast<unsigned>(c.MaxTextureHeight));
    Logger::WriteLine(info, text(), flag(c.TextureCaps, D3DPTEXTURECAPS_POW2));
    Logger::WriteLine(info, text(), flag(c.TextureCaps, D3DPTEXTURECAPS_NONPOW2CONDITIONAL));
    Logger::WriteLine(info, text(), flag(c.TextureCaps, D3DPTEXTURECAPS_SQUAREONLY));
    Logger::WriteLine(info, text(), flag(c.Caps2, D3DCAPS2_DYNAMICTEXTURES));
    Logger::WriteLine(info, text(), flag(c.TextureCaps, D3DPTEXTURECAPS_CUBEMAP));
    Logger::WriteLine(info, text(), flag(c.TextureCaps, D3DPTEXTURECAPS_CUBEMAP_POW2));
    Logger::WriteLine(info, text(), flag(c.TextureCaps, D3DPTEXTURECAPS_VOLUMEMAP));
    Logger::WriteLine(info, text(), flag(c.TextureCaps, D3DPTEXTURECAPS_VOLUMEMAP_POW2));
    Logger::WriteLine(info, text(), static_cast<unsigned>(c.MaxVolumeExtent));
    Logger::WriteLine(info, text(), static_cast<unsigned>(c.MaxAnisotropy));
    Logger::WriteLine(info, text(), flag(c.TextureFilterCaps, D3DPTFILTERCAPS_MAGFANISOTROPIC));
    Logger::WriteLine(info, text(), flag(c.TextureFilterCaps, D3DPTFILTERCAPS_MINFANISOTROPIC));
    Logger::WriteLine(info, text(), static_cast<unsigned>(c.MaxPrimitiveCount));
    Logger::WriteLine(info, text(), static_cast<unsigned>(c.MaxVertexIndex));
    // The major number is in bits 8 to 15 and the minor in bits 0 to 7, so 0xFFFE0300 prints as
    // 3.0.
    Logger::WriteLine(info, text(), static_cast<unsigned>((c.VertexShaderVersion >> 8) & 0xFF),
                      static_cast<unsigned>(c.VertexShaderVersion & 0xFF));
    Logger::WriteLine(info, text(), static_cast<unsigned>((c.PixelShaderVersion >> 8) & 0xFF),
                      static_cast<unsigned>(c.PixelShaderVersion & 0xFF));
    Logger::WriteLine(info, text(), static_cast<unsigned>(c.NumSimultaneousRTs));
    Logger::WriteLine(info, text(), static_cast<unsigned>(mMultiSampleQualityWindowed));
    Logger::WriteLine(info, text(), static_cast<unsigned>(mMultiSampleQualityFullScreen));
}

// Fills in the present parameters for the chosen mode, then resets the device if there is one and
// creates it otherwise. A failed call throws before the last line, so this method sets Enabled
// only after success.
void DX9GraphicsDevice::CreateOrResetDevice(bool fullScreen)
{
    if (fullScreen) {
        mPresentParameters.Windowed = FALSE;
        mPresentParameters.BackBufferWidth = mDisplayMode.Width;
        mPresentParameters.BackBufferHeight = mDisplayMode.Height;
        mPresentParameters.BackBufferFormat = D3DFMT_UNKNOWN;
    } else {
        const Size size = mDefaultSwapChain ? mDefaultSwapChain->GetBackBufferSize() : Size(1, 1);
        mPresentParameters.Windowed = TRUE;
        // Direct3D reads a windowed size of 0 as the window's client size, so each side is raised
        // to at least 1: 0 x 600 becomes 1 x 600.
        mPresentParameters.BackBufferWidth = static_cast<UINT>(std::max(size.width, 1));
        mPresentParameters.BackBufferHeight = static_cast<UINT>(std::max(size.height, 1));
        mPresentParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    mPresentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    mPresentParameters.MultiSampleQuality = 0;
    if (mDevice != nullptr) {
        // A reset gives every state its default, and a failed one leaves
        // them unknown.
        if (mStateCache != nullptr) {
            mStateCache->Invalidate();
        }
        ZV_DX9_CHECK(mDevice->Reset(&mPresentParameters));
    } else {
        // D3DCREATE_MULTITHREADED makes Direct3D guard its calls with a lock, at some cost in
        // speed.
        DWORD behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        // Without this flag Direct3D switches the calling thread's FPU to single precision, which
        // affects the host's own double arithmetic.
        if (mFPUPreserve) {
            behaviour |= D3DCREATE_FPU_PRESERVE;
        }
        ZV_DX9_CHECK(mDirect3D->CreateDevice(0, mDeviceType, mPresentParameters.hDeviceWindow, behaviour,
                                             &mPresentParameters, &mDevice));
    }
    mDeviceState = DeviceState::Enabled;
}

// Breaks the reference cycles between the device and the objects it holds. The renderer gives up
// its bindings before it is dropped. Both members may be null, so this also works after an
// Initialize that threw partway.
void DX9GraphicsDevice::Finalize()
{
    GraphicsDeviceBase::Finalize();
    if (mRenderer) {
        mRenderer->ReleaseBindings();
    }
    mRenderer = nullptr;
    mDefaultSwapChain = nullptr;
}

ISwapChain* DX9GraphicsDevice::GetDefaultSwapChain()
{
    // Null on a host's device and after Finalize.
    return mDefaultSwapChain.Get();
}

IRenderer* DX9GraphicsDevice::GetRenderer()
{
    return mRenderer.Get();
}

// Expects OnLostDevice to have run: it sets Paused and has the objects release what would make the
// Direct3D reset fail. OnResetDevice must follow to restore them.
void DX9GraphicsDevice::ResetDevice()
{
    if (mDeviceState != DeviceState::Paused) {
        ZV_THROW(InvalidOperationException("A device is reset only while paused."));
    }
    if (mDirect3D == nullptr) {
        ZV_THROW(InvalidOperationException("The host application resets its own device."));
    }
    try {
        // Stays windowed and picks up the swap chain's current back buffer size.
        CreateOrResetDevice(false);
    } catch (...) {
        mDeviceState = DeviceState::Paused;
        throw;
    }
}

// Pauses the device, then notifies renderer, swap chain and device objects in that order. The
// cached states are dropped first, as they no longer describe the device.
void DX9GraphicsDevice::OnLostDevice()
{
    mDeviceState = DeviceState::Paused;
    if (mStateCache != nullptr) {
        mStateCache->Invalidate();
    }
    if (mRenderer) {
        mRenderer->OnLostDevice();
    }
    if (mDefaultSwapChain) {
        mDefaultSwapChain->OnLostDevice();
    }
    Array<IDeviceObject*>& objects = GetDeviceObjects();
    // Runs forwards here and backwards in OnResetDevice: objects A, B, C are lost as A, B, C and
    // restored as C, B, A.
    for (int i = 0; i < objects.GetCount(); ++i) {
        objects[i]->OnLostDevice();
    }
}

// Mirrors OnLostDevice: the device objects come back first, then the swap chain, and the renderer
// last, when the others are in place again.
void DX9GraphicsDevice::OnResetDevice()
{
    Array<IDeviceObject*>& objects = GetDeviceObjects();
    for (int i = objects.GetCount() - 1; i >= 0; --i) {
        objects[i]->OnResetDevice();
    }
    if (mDefaultSwapChain) {
        mDefaultSwapChain->OnResetDevice();
    }
    if (mRenderer) {
        mRenderer->OnResetDevice();
    }
    // The objects' own resets may have called the device directly.
    if (mStateCache != nullptr) {
        mStateCache->Invalidate();
    }
    mDeviceState = DeviceState::Enabled;
}

RefPtr<IVertexBuffer> DX9GraphicsDevice::CreateVertexBufferImplement(const VertexElement* elements,
                                                                     int elementsCount, int vertexCount,
                                                                     const void* data, DeviceResourceUsage usage)
{
    RefPtr<DX9VertexBuffer> buffer = NewObject<DX9VertexBuffer>();
    // The buffer is made empty and filled in a second step; if Create throws, the RefPtr lets go
    // of it.
    buffer->Create(this, elements, elementsCount, vertexCount, data, usage);
    return buffer;
}

RefPtr<IIndexBuffer> DX9GraphicsDevice::CreateIndexBufferImplement(int indexCount, const void* initialData,
                                                                   IndexBufferFormat format,
                                                                   DeviceResourceUsage usage)
{
    RefPtr<DX9IndexBuffer> buffer = NewObject<DX9IndexBuffer>();
    buffer->Create(this, indexCount, initialData, format, usage);
    return buffer;
}

RefPtr<ITexture> DX9GraphicsDevice::CreateTextureImplement(const Size& size, uint32_t mipLevels,
                                                           TextureFormat format, const void* initialData)
{
    RefPtr<DX9Texture> texture = NewObject<DX9Texture>(this, size, format, mipLevels);
    if (initialData != nullptr) {
        // Initial data must cover the full top level: 256 x 128 pixels at 4 bytes each make 131072
        // bytes. Each factor is widened before multiplying, so the product is not computed in int.
        const size_t bytes = static_cast<size_t>(Utils::GetTextureFormatByteCount(format)) *
                             static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
        texture->SetSubData(Point(0, 0), initialData, bytes, size);
    }
    return texture;
}

RefPtr<ITexture> DX9GraphicsDevice::CreateTexturePlatformLoadingImplement(Stream* stream, uint32_t mipLevels,
                                                                          TextureFormat format)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("No stream to load a texture from."));
    }
    const int64_t length = stream->GetLength();
    // Refuses an empty stream and a negative length as well as anything above 2147483647 bytes,
    // before the whole file is read into memory.
    if (length <= 0 || length > 0x7FFFFFFF) {
        ZV_THROW(ArgumentException("An image file of %lld bytes.", static_cast<long long>(length)));
    }
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    const size_t read = stream->Read(bytes.data(), bytes.size());
    return NewObject<DX9Texture>(this, bytes.data(), read, 0u, mipLevels, format);
}

RefPtr<ITexture> DX9GraphicsDevice::CreateRenderTargetImplement(uint32_t width, uint32_t height,
                                                                uint32_t mipLevels, TextureFormat format)
{
    // Size holds ints, in which 0x80000000 would turn negative.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        ZV_THROW(ArgumentException("A render target of %u x %u pixels.", width, height));
    }
    return NewObject<DX9RenderTargetTexture>(this, Size(static_cast<int>(width), static_cast<int>(height)), format,
                                             mipLevels);
}

RefPtr<ITexture> DX9GraphicsDevice::CreateDepthBufferImplement(uint32_t width, uint32_t height,
                                                               TextureFormat format)
{
    // Only the upper bound is checked here; a width or height of 0 gets through and is refused by
    // the DX9DepthBuffer constructor.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        ZV_THROW(ArgumentException("A depth buffer of %u x %u pixels.", width, height));
    }
    return NewObject<DX9DepthBuffer>(this, Size(static_cast<int>(width), static_cast<int>(height)), format);
}

RefPtr<IShader> DX9GraphicsDevice::CreateShaderImplement(const void* textData, size_t byteCount,
                                                         ShaderCompileResult* result)
{
    // Takes the level and message when the caller passes no result, so DX9Shader::Create gets a
    // valid message pointer either way.
    ShaderCompileResult ignored;
    ShaderCompileResult* out = result != nullptr ? result : &ignored;
    RefPtr<DX9Shader> shader;
    out->Level = DX9Shader::Create(this, textData, byteCount, &shader, &out->Message);
    return shader;
}

RefPtr<ISwapChain> DX9GraphicsDevice::CreateSwapChainImplement(PlatformWindow*)
{
    ZV_THROW(NotImplementedException("Direct3D 9 has only the main window's swap chain."));
}

}  // namespace Driver
}  // namespace zv
