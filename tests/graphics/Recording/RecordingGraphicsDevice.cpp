/*
 * Logs driver calls and adds switchable behaviour to the null device: chosen failures, a lost
 * device, delayed resizes, rounded texture sizes and effects looked up by text. Calls arrive
 * through OnDriverCall, which appends to the log before it decides whether to throw, so a failed
 * call is still logged. The log and the failing name are shared between threads under mLock. A
 * delayed resize goes from the swap chain wrapper to the lost state and is carried out in
 * ResetDevice. Shader creation consults the table filled by AddEffect, so an effect must be added
 * before its text is compiled.
 */
#include "RecordingGraphicsDevice.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ShaderCompileResult.h"
#include "RecordingShader.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/Thread.h"

#include <string>
#include <vector>

namespace zvtest {

namespace {

// The texture format of each bitmap format that one has.
zv::TextureFormat FromPixelFormat(zv::PixelFormat format)
{
    switch (format) {
    case zv::PixelFormat::R8G8B8A8:
        return zv::TextureFormat::R8G8B8A8;
    case zv::PixelFormat::R8G8B8X8:
        return zv::TextureFormat::R8G8B8X8;
    case zv::PixelFormat::B8G8R8A8:
        return zv::TextureFormat::B8G8R8A8;
    case zv::PixelFormat::B8G8R8X8:
        return zv::TextureFormat::B8G8R8X8;
    case zv::PixelFormat::R32G32B32A32_Float:
        return zv::TextureFormat::R32G32B32A32_Float;
    default:
        return zv::TextureFormat::Unknown;
    }
}

// Doubles from 1 until the value is reached: 5 gives 8, 8 stays 8, and zero or less gives 1. The
// bound keeps the shift from overflowing a signed int, so larger values end at 1 << 30.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30)) {
        result <<= 1;
    }
    return result;
}

// The null swap chain, but a resize waits for the device's next reset.
class ResizeAtResetSwapChain : public zv::Driver::ISwapChain
{
public:
    ResizeAtResetSwapChain(RecordingGraphicsDevice* device, zv::Driver::ISwapChain* inner)
        : mDevice(device), mInner(inner, true)
    {
    }
    void OnLostDevice() override { mInner->OnLostDevice(); }
    void OnResetDevice() override { mInner->OnResetDevice(); }
    zv::Driver::ITexture* GetBackBuffer() override { return mInner->GetBackBuffer(); }
    void Resize(const zv::Size& size) override
    {
        // Logged first: if this call is chosen to fail, the exception leaves the pending size and
        // the device state unchanged.
        mDevice->OnDriverCall("SwapChain.Resize", std::to_string(size.width) + ", " + std::to_string(size.height));
        // A second resize before the reset replaces the first, so only the last size is applied.
        mPending = size;
        mDevice->SetDeviceLost();
    }
    void Present(zv::Driver::ITexture* colorBuffer) override { mInner->Present(colorBuffer); }
    void ApplyPendingSize()
    {
        if (mPending.width > 0 && mPending.height > 0) {
            // The pending size is cleared only after this returns, so a resize that throws is
            // tried again at the next reset.
            mInner->Resize(mPending);
            mPending = zv::Size();
        }
    }

private:
    RecordingGraphicsDevice* mDevice;  // outlives its swap chain
    zv::RefPtr<zv::Driver::ISwapChain> mInner;
    zv::Size mPending;
};

}  // namespace

zv::Driver::ISwapChain* RecordingGraphicsDevice::GetDefaultSwapChain()
{
    // Tested first, so having no default swap chain wins over the delayed resize.
    if (mWithoutDefaultSwapChain) {
        return nullptr;
    }
    if (mResizeAtResetSwapChain) {
        return mResizeAtResetSwapChain.Get();
    }
    return NullGraphicsDevice::GetDefaultSwapChain();
}

void RecordingGraphicsDevice::SetResizeAtReset(bool atReset)
{
    // Dropping the old wrapper also drops a size still waiting for a reset. The qualified call
    // below reaches the null device's swap chain even when the override would return null.
    mResizeAtResetSwapChain = nullptr;
    if (atReset) {
        mResizeAtResetSwapChain =
            zv::NewObject<ResizeAtResetSwapChain>(this, NullGraphicsDevice::GetDefaultSwapChain());
    }
}

void RecordingGraphicsDevice::ResetDevice()
{
    NullGraphicsDevice::ResetDevice();
    if (mResizeAtResetSwapChain) {
        // The cast holds because SetResizeAtReset stores no other type in this field.
        static_cast<ResizeAtResetSwapChain*>(mResizeAtResetSwapChain.Get())->ApplyPendingSize();
    }
}

void RecordingGraphicsDevice::AttachRenderingThread()
{
    if (mFailAttach) {
        ZV_THROW(zv::InvalidOperationException("Recorded failure to bind the rendering thread"));
    }
    NullGraphicsDevice::AttachRenderingThread();
}

zv::Size RecordingGraphicsDevice::GetTextureRealSize(const zv::Size& size) const
{
    if (!mPowerOfTwoTextures) {
        return size;
    }
    // Each side is rounded on its own: 100 x 30 becomes 128 x 32.
    return zv::Size(NextPowerOfTwo(size.width), NextPowerOfTwo(size.height));
}

RecordingGraphicsDevice::RecordingGraphicsDevice(zv::GraphicsAPI api) : NullGraphicsDevice(api) {}

void RecordingGraphicsDevice::OnDriverCall(const char* name, const std::string& arguments)
{
    const std::string callName = name;
    {
        zv::MutexScopedLock lock(mLock);
        mCalls.push_back({callName, arguments, zv::Thread::GetCurrentThreadId()});
        // The name must match exactly, and the call keeps failing until FailCall sets another
        // name.
        if (!mFailingCall.empty() && callName == mFailingCall) {
            ZV_THROW(zv::InvalidOperationException("Recorded failure of %s", name));
        }
    }
    // Comes after the chosen failure, so an index-buffer lock named in FailCall raises
    // InvalidOperationException instead of this exception.
    if (mRefuseIndexLocks && (callName == "IndexBuffer.Lock" || callName == "IndexBuffer.Unlock")) {
        ZV_THROW(zv::NotImplementedException());
    }
}

void RecordingGraphicsDevice::OnPresented()
{
    if (mLostAfterPresent) {
        SetDeviceState(zv::Driver::DeviceState::Lost);
    }
}

void RecordingGraphicsDevice::FailCall(const std::string& name)
{
    zv::MutexScopedLock lock(mLock);
    mFailingCall = name;
}

std::vector<DriverCall> RecordingGraphicsDevice::GetCalls()
{
    // The copy is made under the lock, so the caller can walk through it while other threads go on
    // recording.
    zv::MutexScopedLock lock(mLock);
    return mCalls;
}

std::vector<DriverCall> RecordingGraphicsDevice::GetCalls(const std::string& name)
{
    zv::MutexScopedLock lock(mLock);
    std::vector<DriverCall> calls;
    for (const DriverCall& call : mCalls) {
        if (call.name == name) {
            calls.push_back(call);
        }
    }
    return calls;
}

void RecordingGraphicsDevice::ClearCalls()
{
    zv::MutexScopedLock lock(mLock);
    // Empties the log only; a failure set by FailCall stays in force.
    mCalls.clear();
}

zv::RefPtr<zv::Driver::ITexture> RecordingGraphicsDevice::CreateTexturePlatformLoadingImplement(
    zv::Stream* stream, uint32_t mipLevels, zv::TextureFormat format)
{
    NullGraphicsDevice::CreateTexturePlatformLoadingImplement(stream, mipLevels, format);
    zv::Bitmap bitmap(stream);
    const zv::TextureFormat fileFormat = FromPixelFormat(bitmap.GetPixelFormat());
    // An Unknown request takes the file's own format; any other request wins, and the pixels are
    // converted to it.
    const zv::TextureFormat textureFormat = format == zv::TextureFormat::Unknown ? fileFormat : format;
    const zv::PixelFormat pixelFormat = zv::Utils::TranslatePixelFormat(textureFormat);
    // Sized for the target format, not the file's: a 4 x 4 image converted to four 32-bit floats
    // per pixel needs 256 bytes.
    std::vector<uint8_t> pixels(zv::Bitmap::GetPixelFormatByteCount(pixelFormat, bitmap.GetSize()));
    zv::Bitmap::ConvertPixelFormat(bitmap.GetBitmapBuffer().GetConstData(), bitmap.GetByteCount(),
                                   bitmap.GetPixelFormat(), pixels.data(), pixels.size(), pixelFormat);
    return MakeTexture(bitmap.GetSize(), textureFormat, pixels.data());
}

void RecordingGraphicsDevice::AddEffect(const std::string& text, const EffectDescription& description)
{
    // Adding the same text again replaces its description. The table is not guarded by mLock, so
    // fill it before another thread creates shaders.
    mEffects[text] = description;
}

zv::RefPtr<zv::Driver::IShader> RecordingGraphicsDevice::CreateShaderImplement(const void* textData, size_t byteCount,
                                                                               zv::ShaderCompileResult* result)
{
    zv::RefPtr<zv::Driver::IShader> empty = NullGraphicsDevice::CreateShaderImplement(textData, byteCount, result);
    // A null result from the null device ends here, before the table is searched.
    if (empty.IsNull()) {
        return nullptr;
    }
    std::string text(static_cast<const char*>(textData), byteCount);
    // A text read from a file arrives with its closing NUL.
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    // The whole text must match byte for byte, apart from the closing NULs removed above; a
    // different space or line ending misses the entry.
    const auto found = mEffects.find(text);
    if (found == mEffects.end()) {
        return empty;
    }
    if (!found->second.compileError.empty()) {
        // The result is optional; without it, the null return is the only sign of the compile
        // error.
        if (result != nullptr) {
            result->Level = zv::ShaderCompileResultLevel::Error;
            result->Message = found->second.compileError.c_str();
        }
        return nullptr;
    }
    return zv::NewObject<RecordingShader>(this, found->second);
}

}  // namespace zvtest
