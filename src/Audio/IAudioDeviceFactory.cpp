#include "Audio/IAudioDeviceFactory.h"

#include "Audio/XAudio2AudioDevice.h"

namespace zv::detail {

namespace {

// The build's back ends: the XAudio2-shaped device over the platform's
// engine. The MIDI device (DirectMusic, FluidSynth) is not part of the
// build yet, so MIDI players are refused.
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
    RefPtr<AudioDevice> CreateMidiDevice(DirectMusicMode, void*, float) override { return nullptr; }
};

}  // namespace

IAudioDeviceFactory& IAudioDeviceFactory::GetDefault()
{
    static DefaultAudioDeviceFactory factory;
    return factory;
}

}  // namespace zv::detail
