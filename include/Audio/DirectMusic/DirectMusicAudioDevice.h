#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/DirectMusicMode.h"

namespace zv::detail {

// The MIDI device of the Windows build. It starts the DirectMusic manager
// when the settings ask for DirectMusic; its update lets the manager answer
// waiting play requests. Every DirectMusic player must be gone before it.
class DirectMusicAudioDevice : public AudioDevice
{
public:
    struct ConfigData
    {
        DirectMusicMode mode = 0;
        void* windowHandle = nullptr;  // HWND
        float reverbLevel = 0.75f;
    };

    DirectMusicAudioDevice();
    ~DirectMusicAudioDevice() override;

    // Mode 0 does nothing (no MIDI playback).
    void Initialize(const ConfigData& configData);
    // For mode Midi: zv::InvalidOperationException without the manager;
    // null for any other mode.
    RefPtr<AudioPlayer> CreateAudioPlayer(AudioStream* stream, bool enable3D, SoundPlayingMode mode) override;
    void Update() override;
    void SetMetreUnitDistance(float) override {}
};

}  // namespace zv::detail
