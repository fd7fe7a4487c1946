/*
 * Plays MIDI through DirectMusic by driving the single DirectMusicManager, which this device
 * starts, polls and shuts down. The factory function fills the configuration, initialises the
 * device and returns it as the general type. Players can be made only while a manager exists,
 * which takes an Initialize with a non-zero mode. Update has to be called regularly, because it
 * answers the play requests queued while DirectMusic was still starting.
 */
#include "Audio/DirectMusic/DirectMusicAudioDevice.h"

#include "Audio/DirectMusic/DirectMusicAudioPlayer.h"
#include "Audio/DirectMusic/DirectMusicManager.h"
#include "Base/Exception.h"
#include "PlatformMidiAudioDevice.h"

namespace zv::detail {

DirectMusicAudioDevice::DirectMusicAudioDevice() = default;

DirectMusicAudioDevice::~DirectMusicAudioDevice()
{
    if (DirectMusicManager::GetInstance() != nullptr) {
        DirectMusicManager::Finalize();
    }
}

void DirectMusicAudioDevice::Initialize(const ConfigData& configData)
{
    if (configData.mode == 0) {
        return;
    }
    DirectMusicManager::ConfigData data;
    data.windowHandle = configData.windowHandle;
    data.mode = configData.mode;
    data.reverbLevel = configData.reverbLevel;
    DirectMusicManager::Initialize(data);
}

RefPtr<AudioPlayer> DirectMusicAudioDevice::CreateAudioPlayer(AudioStream* stream, bool enable3D,
                                                              SoundPlayingMode mode)
{
    // Null tells the caller that this device does not handle the mode; a MIDI request without a
    // manager throws instead.
    if (mode != SoundPlayingMode::Midi) {
        return nullptr;
    }
    if (DirectMusicManager::GetInstance() == nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    RefPtr<DirectMusicAudioPlayer> player = NewObject<DirectMusicAudioPlayer>(this);
    player->Initialize(stream, enable3D);
    // The local pointer releases its reference on return, so the result must hold one of its own.
    return RefPtr<AudioPlayer>(player.Get(), true);
}

void DirectMusicAudioDevice::Update()
{
    if (DirectMusicManager* manager = DirectMusicManager::GetInstance()) {
        manager->Polling();
    }
}

RefPtr<AudioDevice> CreatePlatformMidiAudioDevice(DirectMusicMode mode, void* windowHandle, float reverbLevel)
{
    RefPtr<DirectMusicAudioDevice> device = NewObject<DirectMusicAudioDevice>();
    DirectMusicAudioDevice::ConfigData data;
    data.mode = mode;
    data.windowHandle = windowHandle;
    data.reverbLevel = reverbLevel;
    device->Initialize(data);
    return RefPtr<AudioDevice>(device.Get(), true);
}

}  // namespace zv::detail
