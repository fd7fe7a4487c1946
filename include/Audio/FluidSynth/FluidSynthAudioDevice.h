#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/DirectMusicMode.h"

#include <string>
#include <vector>

namespace zv::detail {

class IAudioVoiceEngine;

// The MIDI device of the Linux build: each MIDI player gets a FluidSynth
// synthesiser of its own, which renders into a streaming voice of the
// main device. Without a General MIDI sound font its players are silent.
class FluidSynthAudioDevice : public AudioDevice
{
public:
    struct ConfigData
    {
        DirectMusicMode mode = 0;
        float reverbLevel = 0.75f;
        // The first that exists is taken; empty: the Debian sound fonts.
        std::vector<std::string> soundFontPaths;
    };

    static constexpr uint32_t SampleRate = 44100;

    FluidSynthAudioDevice();
    ~FluidSynthAudioDevice() override;

    // Mode 0 does nothing (no MIDI playback). Any other mode looks for the
    // sound font and makes the first synthesiser; with none found it logs
    // one line and its players are silent.
    void Initialize(const ConfigData& configData);

    // For mode Midi: zv::InvalidOperationException in mode 0; a null player
    // without a sound font or a voice engine on the stream's main device;
    // otherwise a FluidSynth player. Null for any other mode.
    RefPtr<AudioPlayer> CreateAudioPlayer(AudioStream* stream, bool enable3D, SoundPlayingMode mode) override;
    void Update() override {}
    void SetMetreUnitDistance(float) override {}

    DirectMusicMode GetMode() const { return mMode; }
    float GetReverbLevel() const { return mReverbLevel; }
    // Empty when none was found.
    const std::string& GetSoundFontPath() const { return mSoundFontPath; }

    static std::vector<std::string> GetDefaultSoundFontPaths();

private:
    DirectMusicMode mMode = 0;
    float mReverbLevel = 0.75f;
    std::string mSoundFontPath;
};

}  // namespace zv::detail
