#pragma once

#include "Audio/AudioDevice.h"

namespace zv::detail {

// The silent main device: every sound works and nothing is heard.
class NullAudioDevice : public AudioDevice
{
public:
    // A NullAudioPlayer whatever the mode; the decoder is never asked to
    // decode.
    RefPtr<AudioPlayer> CreateAudioPlayer(AudioStream* stream, bool enable3D, SoundPlayingMode mode) override;
    void Update() override {}
    void SetMetreUnitDistance(float) override {}
};

}  // namespace zv::detail
