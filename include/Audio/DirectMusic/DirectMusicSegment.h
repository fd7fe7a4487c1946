#pragma once

#include "Base/RefObject.h"

#include <cstdint>

struct IDirectMusicAudioPath;
struct IDirectMusicPerformance8;
struct IDirectMusicSegment8;
struct IDirectMusicSegmentState8;
struct IDirectSoundBuffer8;

namespace zv::detail {

class DirectMusicManager;
class MidiDecoder;

// Everything one MIDI sound needs in DirectMusic: its own performance, a
// standard audio path with a Waves reverb on its buffer, and the segment
// loaded from the file's bytes. Positions are music time (768 a quarter
// note). Used on the polling thread.
class DirectMusicSegment : public RefObject
{
public:
    // Takes over the performance; with a null one every member stays null.
    // zv::COMException when a DirectMusic call fails.
    DirectMusicSegment(DirectMusicManager* manager, IDirectMusicPerformance8* performance, MidiDecoder* decoder);
    ~DirectMusicSegment() override;
    DirectMusicSegment(const DirectMusicSegment&) = delete;
    DirectMusicSegment& operator=(const DirectMusicSegment&) = delete;

    // Results ignored, as DirectMusic's own defaults are fine to keep.
    void SetVolume(float volume);
    void SetPitch(float pitch);
    uint32_t GetLength() const;
    uint32_t GetPlayPosition() const;
    void SetStartPoint(uint32_t musicTime);
    bool IsPlaying() const;

    // zv::COMException on failure from here on.
    void SetLoopState(bool loop, uint32_t begin, uint32_t length);
    void Play();
    void Stop();

    bool HasPerformance() const { return mPerformance != nullptr; }
    // What SetVolume and SetPitch last gave DirectMusic: the master volume
    // in hundredths of a decibel and the frequency in Hz.
    int32_t GetMasterVolumeLevel() const { return mMasterVolumeLevel; }
    uint32_t GetFrequency() const { return mFrequency; }

private:
    void Build(DirectMusicManager* manager, MidiDecoder* decoder);
    void ReleaseAll();

    IDirectMusicPerformance8* mPerformance = nullptr;
    IDirectMusicAudioPath* mAudioPath = nullptr;
    IDirectMusicSegment8* mSegment = nullptr;
    IDirectMusicSegmentState8* mSegmentState = nullptr;
    IDirectSoundBuffer8* mBuffer = nullptr;
    int32_t mMasterVolumeLevel = 0;
    uint32_t mFrequency = 0;
};

}  // namespace zv::detail
