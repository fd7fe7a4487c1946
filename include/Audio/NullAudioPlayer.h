#pragma once

#include "Audio/AudioPlayer.h"

namespace zv::detail {

// Keeps the base's state and plays nothing; its polling reports the end at
// once, so a played sound reads Stopped after the next pass.
class NullAudioPlayer : public AudioPlayer
{
public:
    explicit NullAudioPlayer(AudioDevice* device) : AudioPlayer(device) {}

    void Play() override {}
    void Stop() override {}
    void Pause(bool) override {}
    uint64_t GetPlayedSamples() const override { return 0; }
    bool Is3DSound() override { return false; }
    void SetPosition(const Vector3&) override {}
    Vector3 GetPosition() const override { return Vector3::Zero; }
    void SetVelocity(const Vector3&) override {}
    void SetEmitterDistance(float) override {}
    float GetEmitterDistance() const override { return 0.0f; }
    bool Polling() override { return false; }
};

}  // namespace zv::detail
