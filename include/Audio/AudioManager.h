#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/DirectMusicMode.h"
#include "Audio/IAudioClock.h"
#include "Audio/IAudioDeviceFactory.h"
#include "Audio/SoundLoadingMode.h"
#include "Audio/SoundPlayingMode.h"
#include "Base/Array.h"
#include "Base/CacheKey.h"
#include "Base/CacheManager.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "IO/Stream.h"
#include "Threading/ConditionFlag.h"
#include "Threading/DelegateThread.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <memory>

namespace zv {

class FileManager;
class Sound;

namespace detail {

class AudioPlayer;
class AudioStream;
class GameAudioImpl;

// The root of the audio subsystem: the output devices, the cache of loaded
// sources by path, the sound lists and the polling thread that drives every
// sound and device every 10 ms.
//
// Locks: the sound-list lock guards the new-sound list only; the live list
// belongs to the polling thread (and to Finalize once it has ended). The
// cache and each sound have locks of their own, never taken under the
// sound-list lock.
class AudioManager : public RefObject
{
public:
    struct ConfigData
    {
        FileManager* fileManager = nullptr;
        // Released streams the cache keeps; negative values act as 0.
        int soundCacheCapacity = 32;
        // Bytes; 0 is no limit, negative values act as 0.
        int soundCacheMemorySize = 0;
        DirectMusicMode directMusicMode = 0;
        void* windowHandle = nullptr;  // the main window's, when there is one
        float reverbLevel = 0.75f;
    };

    // Decoded data up to this size play from memory, larger ones stream.
    static constexpr uint32_t OnMemoryLimit = 100000;
    static constexpr uint32_t PollingIntervalMilliseconds = 10;

    // Null clock: the system's monotonic clock. Null factory: the build's
    // back ends. Both must outlive the manager.
    explicit AudioManager(IAudioClock* clock = nullptr, IAudioDeviceFactory* deviceFactory = nullptr);
    ~AudioManager() override;

    // The given manager, or the process-wide one for null.
    static AudioManager* GetInstance(AudioManager* manager = nullptr);

    // Starts the devices, the cache and the polling thread; the first
    // manager to start becomes the process-wide one.
    void Initialize(const ConfigData& configData);
    // Ends the polling thread and lets every sound, the cache and the
    // devices go. Safe to call again.
    void Finalize();

    FileManager* GetFileManager() const { return mFileManager; }
    AudioDevice* GetAudioDevice() const { return mAudioDevice.Get(); }
    // Null while the build has no MIDI back end.
    AudioDevice* GetMidiAudioDevice() const { return mMidiAudioDevice.Get(); }
    CacheManager* GetCacheManager() const { return mCacheManager.Get(); }
    // The game-audio channels; null before Initialize and after Finalize.
    GameAudioImpl* GetGameAudio() const { return mGameAudio.get(); }
    uint32_t GetOnMemoryLimitSize() const { return OnMemoryLimit; }

    // A sound over the source, with its own reference for the caller and
    // one kept by the manager until the caller lets it go. A non-null key
    // shares the loaded source with every sound of that key.
    RefPtr<Sound> CreateSound(Stream* stream, const CacheKey& key, SoundLoadingMode mode);
    // A sound over an already loaded stream, shared with its other sounds;
    // joins the polling as every created sound does.
    RefPtr<Sound> CreateSoundFromAudioStream(AudioStream* audioStream);
    RefPtr<AudioStream> CreateAudioStream(Stream* stream, const CacheKey& key, SoundLoadingMode mode);
    // MIDI sources go to the MIDI device, everything else to the main one.
    // zv::InvalidOperationException for a MIDI player without a MIDI device.
    RefPtr<AudioPlayer> CreateAudioPlayer(AudioStream* stream, SoundPlayingMode mode, bool enable3D);

private:
    void Thread_Polling();
    void PollSounds(float elapsedTime);
    void UpdateDevices();
    void ReleaseUnusedSounds();
    void CheckInitialized() const;

    IAudioClock* mClock;
    std::unique_ptr<IAudioClock> mOwnedClock;
    IAudioDeviceFactory* mDeviceFactory;
    FileManager* mFileManager = nullptr;
    RefPtr<AudioDevice> mAudioDevice;
    RefPtr<AudioDevice> mMidiAudioDevice;
    RefPtr<CacheManager> mCacheManager;
    // Made at start-up, polled by the polling thread, deleted once it ended.
    std::unique_ptr<GameAudioImpl> mGameAudio;
    Array<RefPtr<Sound>> mAddingSoundList;  // guarded by mSoundListLock
    Array<RefPtr<Sound>> mSoundList;        // polling thread only
    Mutex mSoundListLock;
    ConditionFlag mEndRequested;
    bool mInitialized = false;
    DelegateThread mPollingThread;  // last, so that it ends before the rest goes
};

}  // namespace detail
}  // namespace zv
