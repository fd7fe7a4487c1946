#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/DirectMusicMode.h"
#include "Base/RefPtr.h"

namespace zv::detail {

// Makes the audio manager's output devices. The build's own back ends come
// from the default factory; tests hand in one that records.
class IAudioDeviceFactory
{
public:
    virtual ~IAudioDeviceFactory() = default;

    // The main PCM device, started; null when it cannot start (no runtime,
    // no output device), and the manager takes the silent device instead.
    virtual RefPtr<AudioDevice> CreateMainDevice() = 0;
    // The MIDI device; null when the build has none, and MIDI players are
    // then refused. Its failures end the manager's start-up.
    virtual RefPtr<AudioDevice> CreateMidiDevice(DirectMusicMode mode, void* windowHandle, float reverbLevel) = 0;

    // The build's back ends.
    static IAudioDeviceFactory& GetDefault();
};

}  // namespace zv::detail
