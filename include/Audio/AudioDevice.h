#pragma once

#include "Audio/SoundPlayingMode.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Math/Vector3.h"
#include "Threading/Mutex.h"

namespace zv::detail {

class AudioPlayer;
class AudioStream;

// The ear of the 3D calculation, in world units.
struct SoundListenerData
{
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 upDirection{0.0f, 1.0f, 0.0f};
    Vector3 velocity{0.0f, 0.0f, 0.0f};
};

// An output back end that makes players. Its listener record is written by
// callers' threads and read by the device's update on the polling thread:
// both sides hold the listener lock, so that every vector is seen whole.
class AudioDevice : public RefObject
{
public:
    // A player for a loaded stream, initialised with it and the 3D flag;
    // mode is the kind already chosen (on-memory, streaming or MIDI).
    virtual RefPtr<AudioPlayer> CreateAudioPlayer(AudioStream* stream, bool enable3D, SoundPlayingMode mode) = 0;
    // Once per polling pass, after every sound was polled.
    virtual void Update() = 0;
    virtual void SetMetreUnitDistance(float metresPerUnit) = 0;

    // Touch it only with GetSoundListenerLock held.
    SoundListenerData& GetSoundListenerData() { return mSoundListenerData; }
    Mutex& GetSoundListenerLock() { return mSoundListenerLock; }

private:
    SoundListenerData mSoundListenerData;  // guarded by mSoundListenerLock
    Mutex mSoundListenerLock;
};

}  // namespace zv::detail
