#pragma once

#include "EffectDescription.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"
#include "Threading/Mutex.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zvtest {

// One driver call as the recording device saw it.
struct DriverCall
{
    std::string name;
    std::string arguments;
    uint32_t threadId;
};

// The null device with a log: every driver call is recorded with its
// arguments and thread. It can fail a chosen call, report Lost after a
// present, refuses index-buffer locks as the OpenGL back end does, and
// decodes PNG files itself as the Direct3D 9 back end does. Effects are
// built from a table of texts; a text not in it gives the null device's
// empty effect.
class RecordingGraphicsDevice : public zv::Driver::NullGraphicsDevice
{
public:
    explicit RecordingGraphicsDevice(zv::GraphicsAPI api = zv::GraphicsAPI::OpenGL);

    void OnDriverCall(const char* name, const std::string& arguments) override;
    void OnPresented() override;

    // Every later call of that name raises zv::InvalidOperationException;
    // an empty name fails nothing.
    void FailCall(const std::string& name);
    void SetLostAfterPresent(bool lost) { mLostAfterPresent = lost; }
    void SetDeviceLost() { SetDeviceState(zv::Driver::DeviceState::Lost); }
    // As an adopted host device, which presents through its owner.
    void SetWithoutDefaultSwapChain(bool without) { mWithoutDefaultSwapChain = without; }
    zv::Driver::ISwapChain* GetDefaultSwapChain() override;
    // As Direct3D 9 resizes: the swap chain only keeps the size and makes
    // the device lost; the back buffer takes the size at the next reset.
    // Set before the graphics manager takes the swap chain.
    void SetResizeAtReset(bool atReset);
    void ResetDevice() override;
    // Binding a thread then raises, as a context that cannot be made
    // current there.
    void SetFailAttach(bool fail) { mFailAttach = fail; }
    void AttachRenderingThread() override;
    void SetRefuseIndexLocks(bool refuse) { mRefuseIndexLocks = refuse; }
    // Normal textures are then stored at the next powers of two, as devices
    // without non-power-of-two support do.
    void SetPowerOfTwoTextures(bool powerOfTwo) { mPowerOfTwoTextures = powerOfTwo; }

    void AddEffect(const std::string& text, const EffectDescription& description);

    std::vector<DriverCall> GetCalls();
    // The calls of that name, in order.
    std::vector<DriverCall> GetCalls(const std::string& name);
    void ClearCalls();

    using zv::Driver::GraphicsDeviceBase::GetDeviceObjectCount;

protected:
    zv::RefPtr<zv::Driver::ITexture> CreateTexturePlatformLoadingImplement(zv::Stream* stream, uint32_t mipLevels,
                                                                           zv::TextureFormat format) override;
    zv::Size GetTextureRealSize(const zv::Size& size) const override;
    zv::RefPtr<zv::Driver::IShader> CreateShaderImplement(const void* textData, size_t byteCount,
                                                          zv::ShaderCompileResult* result) override;

private:
    zv::Mutex mLock;
    std::vector<DriverCall> mCalls;  // guarded by mLock
    std::string mFailingCall;        // guarded by mLock
    std::map<std::string, EffectDescription> mEffects;
    bool mLostAfterPresent = false;
    bool mRefuseIndexLocks = true;
    bool mPowerOfTwoTextures = false;
    bool mWithoutDefaultSwapChain = false;
    std::atomic<bool> mFailAttach{false};
    zv::RefPtr<zv::Driver::ISwapChain> mResizeAtResetSwapChain;
};

}  // namespace zvtest
