#include "Audio/IAudioDeviceFactory.h"

namespace zv::detail {

namespace {

// The build's back ends. The PCM device (XAudio2, FAudio) and the MIDI
// device (DirectMusic, FluidSynth) are not part of the build yet: the main
// device is then the silent one, and MIDI players are refused.
class DefaultAudioDeviceFactory : public IAudioDeviceFactory
{
public:
    RefPtr<AudioDevice> CreateMainDevice() override { return nullptr; }
    RefPtr<AudioDevice> CreateMidiDevice(DirectMusicMode, void*, float) override { return nullptr; }
};

}  // namespace

IAudioDeviceFactory& IAudioDeviceFactory::GetDefault()
{
    static DefaultAudioDeviceFactory factory;
    return factory;
}

}  // namespace zv::detail
