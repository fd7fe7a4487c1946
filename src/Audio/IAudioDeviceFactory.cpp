#include "Audio/IAudioDeviceFactory.h"

#include "Audio/XAudio2AudioDevice.h"
#include "PlatformMidiAudioDevice.h"

namespace zv::detail {

namespace {

// The build's back ends: the XAudio2-shaped device over the platform's
// engine, and the platform's MIDI device (DirectMusic, FluidSynth).
class DefaultAudioDeviceFactory : public IAudioDeviceFactory
{
public:
    RefPtr<AudioDevice> CreateMainDevice() override
    {
        RefPtr<XAudio2AudioDevice> device = NewObject<XAudio2AudioDevice>();
        if (!device->Initialize()) {
            return nullptr;
        }
        return RefPtr<AudioDevice>(device.Get(), true);
    }
    RefPtr<AudioDevice> CreateMidiDevice(DirectMusicMode mode, void* windowHandle, float reverbLevel) override
    {
        return CreatePlatformMidiAudioDevice(mode, windowHandle, reverbLevel);
    }
};

}  // namespace

IAudioDeviceFactory& IAudioDeviceFactory::GetDefault()
{
    static DefaultAudioDeviceFactory factory;
    return factory;
}

}  // namespace zv::detail
