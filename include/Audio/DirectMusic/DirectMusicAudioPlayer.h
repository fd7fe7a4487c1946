#pragma once

#include "Audio/AudioPlayer.h"
#include "Audio/DirectMusic/DirectMusicManager.h"
#include "Audio/DirectMusic/DirectMusicSegment.h"
#include "Base/RefPtr.h"

#include <cstdint>

namespace zv::detail {

class MidiDecoder;

// Plays one MIDI sound through its DirectMusic segment: volume and pitch
// become the segment's master volume and frequency, the loop flag its loop
// points from the file's loop tick, and pause keeps the music-time
// position. Until the first performance is ready, Play waits as a play
// request. Driven by the polling thread (Initialize also by a caller's).
class DirectMusicAudioPlayer : public AudioPlayer, public DirectMusicManager::PlayerObject
{
public:
    explicit DirectMusicAudioPlayer(AudioDevice* device);
    ~DirectMusicAudioPlayer() override;

    // zv::ArgumentException when the stream's decoder is not a MIDI one.
    void Initialize(AudioStream* stream, bool enable3D) override;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    // Stored only: playback loops by the file's loop point.
    void SetLoopState(uint32_t loopBegin, uint32_t loopLength) override;
    void Play() override;
    void Stop() override;
    void Pause(bool isPause) override;
    uint64_t GetPlayedSamples() const override;
    bool Is3DSound() override { return false; }
    void SetPosition(const Vector3&) override {}
    Vector3 GetPosition() const override { return Vector3::Zero; }
    void SetVelocity(const Vector3&) override {}
    void SetEmitterDistance(float) override {}
    float GetEmitterDistance() const override { return 0.0f; }
    bool Polling() override;

    void OnPerformanceReady(IDirectMusicPerformance8* performance) override;

    // Music time of the whole file; 0 without a segment.
    uint32_t GetTotalUnits() const override;
    // Null until made.
    DirectMusicSegment* GetSegment() const { return mSegment.Get(); }
    // Music time where the next resume starts.
    uint32_t GetPausedPosition() const { return mPausedPosition; }

private:
    void MakeSegment(IDirectMusicPerformance8* performance);
    void PlayNow();

    MidiDecoder* mMidiDecoder = nullptr;  // kept alive by the stream
    RefPtr<DirectMusicSegment> mSegment;
    uint32_t mPausedPosition = 0;
};

}  // namespace zv::detail
