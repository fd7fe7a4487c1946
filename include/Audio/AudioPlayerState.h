/*
 * Keeps playback settings beside a mask of the ones written, so that a reader can tell a newly set
 * value from one that merely holds its default; setters only add bits, which stay until
 * SetModifiedFlags replaces the mask.
 */
#pragma once

#include "Audio/SoundPlayingState.h"

#include <cstdint>

namespace zv::detail {

// Player properties shared by a sound and its player. Every setter marks
// its field's change bit; the bits say what a commit carries.
class AudioPlayerState
{
public:
    // One bit per field, so marks combine: setting volume and then pitch on a fresh record gives
    // 0x01 | 0x02 = 0x03.
    enum ChangeBits : uint32_t
    {
        Modified_Volume = 0x01,
        Modified_Pitch = 0x02,
        Modified_LoopEnabled = 0x04,
        Modified_LoopBegin = 0x08,
        Modified_LoopLength = 0x10,
        Modified_PlayingState = 0x20,
    };

    // Stores the value unclamped and marks it even when it equals the old one.
    void SetVolume(float volume)
    {
        mVolume = volume;
        mModified |= Modified_Volume;
    }
    float GetVolume() const { return mVolume; }

    void SetPitch(float pitch)
    {
        mPitch = pitch;
        mModified |= Modified_Pitch;
    }
    float GetPitch() const { return mPitch; }

    void SetLoopEnabled(bool enabled)
    {
        mLoopEnabled = enabled;
        mModified |= Modified_LoopEnabled;
    }
    bool IsLoopEnabled() const { return mLoopEnabled; }

    void SetLoopBegin(uint32_t begin)
    {
        mLoopBegin = begin;
        mModified |= Modified_LoopBegin;
    }
    uint32_t GetLoopBegin() const { return mLoopBegin; }

    void SetLoopLength(uint32_t length)
    {
        mLoopLength = length;
        mModified |= Modified_LoopLength;
    }
    uint32_t GetLoopLength() const { return mLoopLength; }

    void SetPlayingState(SoundPlayingState state)
    {
        mPlayingState = state;
        mModified |= Modified_PlayingState;
    }
    SoundPlayingState GetPlayingState() const { return mPlayingState; }

    uint32_t GetModifiedFlags() const { return mModified; }
    // Overwrites the mask instead of merging: 0 drops every pending mark but leaves the field
    // values as they are.
    void SetModifiedFlags(uint32_t flags) { mModified = flags; }

private:
    // Starts at 0, so the defaults below do not count as changes.
    uint32_t mModified = 0;
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    bool mLoopEnabled = false;
    uint32_t mLoopBegin = 0;
    uint32_t mLoopLength = 0;
    SoundPlayingState mPlayingState = SoundPlayingState::Stopped;
};

}  // namespace zv::detail
