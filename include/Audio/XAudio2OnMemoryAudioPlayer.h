#pragma once

#include "Audio/XAudio2AudioPlayerBase.h"

namespace zv::detail {

// Plays the whole decoded source from one buffer and lets the voice loop it.
class XAudio2OnMemoryAudioPlayer : public XAudio2AudioPlayerBase
{
public:
    explicit XAudio2OnMemoryAudioPlayer(XAudio2AudioDevice* device) : XAudio2AudioPlayerBase(device) {}

    // Decodes the whole source once.
    void Initialize(AudioStream* stream, bool enable3D) override;
    void Play() override;
    bool Polling() override;
};

}  // namespace zv::detail
