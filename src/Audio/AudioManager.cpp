/*
 * Runs audio playback: it owns the devices, the stream cache and a thread that polls every sound.
 * Callers create sounds on their own threads and put them in mAddingSoundList under
 * mSoundListLock; the polling thread moves them to mSoundList, which it walks without the lock.
 * Initialize must precede the creation of streams and sounds. Finalize joins the thread before it
 * releases anything the thread uses, and a manager may then be initialised again.
 */
#include "Audio/AudioManager.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioStream.h"
#include "Audio/AudioUtils.h"
#include "Audio/GameAudioImpl.h"
#include "Audio/NullAudioDevice.h"
#include "Audio/Sound.h"
#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Platform/ComApartment.h"
#include "SystemAudioClock.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

namespace zv::detail {

namespace {

// Set by the first manager to finish initialising and cleared only by that one. Atomic, because
// GetInstance reads it without a lock.
std::atomic<AudioManager*> gInstance{nullptr};

// What the configuration let through is refused before anything is made,
// alike on every platform: Linux's synthesiser would take any mode and
// number that DirectMusic cannot.
void CheckConfigData(const AudioManager::ConfigData& configData)
{
    // Zero is accepted for both. A negative memory size must not get through, because Initialize
    // converts it to uint64_t, where -1 would become the largest possible value.
    if (configData.soundCacheCapacity < 0 || configData.soundCacheMemorySize < 0) {
        ZV_THROW(ArgumentException("A sound cache of %d objects and %d bytes.", configData.soundCacheCapacity,
                                   configData.soundCacheMemorySize));
    }
    if (configData.directMusicMode < 0 || configData.directMusicMode > 3) {
        ZV_THROW(ArgumentException("Unknown DirectMusic mode %d.", static_cast<int>(configData.directMusicMode)));
    }
    // Refuses infinities as well as NaN.
    if (!std::isfinite(configData.reverbLevel)) {
        ZV_THROW(ArgumentException("The DirectMusic reverb level %f is no number.",
                                   static_cast<double>(configData.reverbLevel)));
    }
}

// One sound's or device's failure must not end the polling of the others:
// it is logged and the pass goes on.
template <typename TStep>
void Contained(const char* what, TStep&& step)
{
    try {
        step();
    } catch (const Exception& e) {
        Logger::WriteLine(Logger::Error, "audio polling: %s failed: %s", what, e.GetMessage());
    } catch (const std::exception& e) {
        Logger::WriteLine(Logger::Error, "audio polling: %s failed: %s", what, e.what());
    }
}

}  // namespace

// A clock or factory passed in is not owned and must outlive this object. Without a clock a
// SystemAudioClock is made and owned.
AudioManager::AudioManager(IAudioClock* clock, IAudioDeviceFactory* deviceFactory)
    : mClock(clock),
      mOwnedClock(clock == nullptr ? std::make_unique<SystemAudioClock>() : nullptr),
      mDeviceFactory(deviceFactory != nullptr ? deviceFactory : &IAudioDeviceFactory::GetDefault())
{
    // Done in the body, when mOwnedClock is certain to be constructed whatever the order in which
    // the members are declared.
    if (mClock == nullptr) {
        mClock = mOwnedClock.get();
    }
}

AudioManager::~AudioManager()
{
    // The polling thread uses this object; it must end first.
    Finalize();
}

AudioManager* AudioManager::GetInstance(AudioManager* manager)
{
    return manager != nullptr ? manager : gInstance.load();
}

// The order matters: the configuration is checked before anything is made, and the thread starts
// only when the devices, the cache and the game audio it may use exist.
void AudioManager::Initialize(const ConfigData& configData)
{
    if (mInitialized) {
        ZV_THROW(InvalidOperationException("the audio manager is initialised already"));
    }
    CheckConfigData(configData);
    mFileManager = configData.fileManager;
    // A device that is already there is kept, for instance one left by an earlier attempt that
    // threw further down.
    if (mAudioDevice.IsNull()) {
        mAudioDevice = mDeviceFactory->CreateMainDevice();
    }
    if (mMidiAudioDevice.IsNull()) {
        mMidiAudioDevice =
            mDeviceFactory->CreateMidiDevice(configData.directMusicMode, configData.windowHandle, configData.reverbLevel);
    }
    if (mAudioDevice.IsNull()) {
        mAudioDevice = NewObject<NullAudioDevice>();
    }
    mCacheManager = NewObject<CacheManager>(configData.soundCacheCapacity,
                                            static_cast<uint64_t>(configData.soundCacheMemorySize));
    mGameAudio = std::make_unique<GameAudioImpl>(this);
    // Finalize leaves this flag set, and a new thread would end at once if it were not reset.
    mEndRequested.SetFalse();
    mPollingThread.Start(Delegate<void()>(this, &AudioManager::Thread_Polling));
    // Set only after the thread has started, so that Finalize does not wait for a thread that
    // never ran.
    mInitialized = true;

    // Published last, and only if no other manager holds the place; on failure the exchange
    // changes nothing but the local variable.
    AudioManager* expected = nullptr;
    gInstance.compare_exchange_strong(expected, this);
}

// May be called repeatedly or after a failed Initialize: only stopping the thread depends on
// mInitialized, and the rest copes with members that are already empty.
void AudioManager::Finalize()
{
    if (mInitialized) {
        mEndRequested.SetTrue();
        // A failure carried over from the thread is logged rather than passed on, so that the
        // clean-up below still runs, also when called from the destructor.
        try {
            mPollingThread.Wait();
        } catch (const Exception& e) {
            Logger::WriteLine(Logger::Error, "audio polling thread failed: %s", e.GetMessage());
        }
        mInitialized = false;
    }
    // Its sounds only record their last requests; they go with the lists.
    mGameAudio.reset();

    // Sounds go outside the lock: their last release takes the cache's.
    Array<RefPtr<Sound>> adding;
    {
        MutexScopedLock lock(mSoundListLock);
        adding = std::move(mAddingSoundList);
    }
    adding.Clear();
    // Needs no lock, as the polling thread has ended. Sounds go before the cache and the devices,
    // which their streams and players came from.
    mSoundList.Clear();

    if (mCacheManager) {
        mCacheManager->Finalize();
        mCacheManager = nullptr;
    }
    mMidiAudioDevice = nullptr;
    mAudioDevice = nullptr;

    // Clears the global pointer only if it is this manager, leaving another manager's registration
    // alone.
    AudioManager* expected = this;
    gInstance.compare_exchange_strong(expected, nullptr);
}

void AudioManager::CheckInitialized() const
{
    if (!mInitialized) {
        ZV_THROW(InvalidOperationException("the audio manager is not initialised"));
    }
}

// A null key means the stream is not cached. On a hit the existing stream is returned, and the
// source and mode passed in are not used.
RefPtr<AudioStream> AudioManager::CreateAudioStream(Stream* stream, const CacheKey& key, SoundLoadingMode mode)
{
    CheckInitialized();
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    if (!key.IsNull()) {
        if (ICacheObject* found = mCacheManager->FindObjectAddRef(key)) {
            // Takes over the reference added by the lookup instead of adding a second one.
            return RefPtr<AudioStream>(static_cast<AudioStream*>(found), false);
        }
    }
    const bool isASync = mode == SoundLoadingMode::ASync;
    // The cache charges a stream by its source's size, read here before the
    // I/O thread may use the source.
    const int64_t length = key.IsNull() ? 0 : stream->GetLength();
    // Points into the key's own text for a path or string key; other kinds give no name.
    const char* name = key.GetKind() == CacheKey::KindPath     ? key.GetPath().c_str()
                       : key.GetKind() == CacheKey::KindString ? key.GetString().c_str()
                                                               : nullptr;
    RefPtr<AudioStream> audioStream = NewObject<AudioStream>(this, stream, name);
    audioStream->Create(isASync);
    if (!key.IsNull()) {
        // A length that is unknown, zero or too large for 32 bits is charged as 0: 3,000,000 bytes
        // are charged in full, 5,000,000,000 as nothing.
        audioStream->GetCacheObjectInfo().memorySize =
            length > 0 && length < static_cast<int64_t>(UINT32_MAX) ? static_cast<uint32_t>(length) : 0;
        // Comes after Create, so a stream whose creation throws is never cached.
        mCacheManager->RegisterCacheObject(key, audioStream.Get());
    }
    return audioStream;
}

RefPtr<Sound> AudioManager::CreateSound(Stream* stream, const CacheKey& key, SoundLoadingMode mode)
{
    RefPtr<AudioStream> audioStream = CreateAudioStream(stream, key, mode);
    RefPtr<Sound> sound = NewObject<Sound>();
    sound->Initialize(this, audioStream.Get());
    // In Sync mode the player is made on the caller's thread, before the sound is listed, so the
    // polling thread cannot meet it half made. Otherwise that work is left to polling.
    if (mode == SoundLoadingMode::Sync) {
        sound->CreateAudioPlayerSync();
    }
    // Only the hand-over is locked; opening the source and making the player happen before it, so
    // they do not hold up the polling thread.
    MutexScopedLock lock(mSoundListLock);
    mAddingSoundList.Add(sound);
    return sound;
}

// Shares a stream the caller already has, bypassing the cache, and makes no player here.
RefPtr<Sound> AudioManager::CreateSoundFromAudioStream(AudioStream* audioStream)
{
    CheckInitialized();
    if (audioStream == nullptr) {
        ZV_THROW(ArgumentException("audioStream is null"));
    }
    RefPtr<Sound> sound = NewObject<Sound>();
    sound->Initialize(this, audioStream);
    MutexScopedLock lock(mSoundListLock);
    mAddingSoundList.Add(sound);
    return sound;
}

RefPtr<AudioPlayer> AudioManager::CreateAudioPlayer(AudioStream* stream, SoundPlayingMode mode, bool enable3D)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    // Settles the requested mode into the actual kind from the decoder and the memory limit; that
    // kind then chooses the device.
    const SoundPlayingMode kind = AudioUtils::GetSoundPlayingType(mode, stream->GetDecoder(), OnMemoryLimit);
    if (kind == SoundPlayingMode::Midi) {
        if (mMidiAudioDevice.IsNull()) {
            ZV_THROW(InvalidOperationException("MIDI playback is not available"));
        }
        return mMidiAudioDevice->CreateAudioPlayer(stream, enable3D, kind);
    }
    // The device is null before Initialize and after Finalize.
    if (mAudioDevice.IsNull()) {
        ZV_THROW(InvalidOperationException("the audio manager is not initialised"));
    }
    return mAudioDevice->CreateAudioPlayer(stream, enable3D, kind);
}

// One pass sleeps, takes in new sounds, drops unused ones, then polls sounds, devices and game
// audio. The end flag is read only between passes, so Finalize may wait for a sleep and a whole
// pass.
void AudioManager::Thread_Polling()
{
    const bool comInitialized = ComApartment::InitializeMultithreaded();
    uint64_t previous = mClock->GetTickCount();
    while (mEndRequested.IsFalse()) {
        mClock->Sleep(PollingIntervalMilliseconds);
        {
            // The lock covers only the transfer, so callers creating sounds do not wait for the
            // polling. Clearing the adding list also drops its references, without which
            // ReleaseUnusedSounds would count one too many.
            MutexScopedLock lock(mSoundListLock);
            for (const RefPtr<Sound>& sound : mAddingSoundList) {
                mSoundList.Add(sound);
            }
            mAddingSoundList.Clear();
        }
        const uint64_t now = mClock->GetTickCount();
        // Milliseconds to seconds, measured rather than assumed from the interval: ticks 1000 and
        // 1016 give 0.016.
        const float elapsedTime = static_cast<float>(now - previous) / 1000.0f;
        previous = now;

        // Sounds nobody holds any more go before the poll, which would
        // otherwise make a player (a voice) for each one only to destroy it.
        ReleaseUnusedSounds();
        PollSounds(elapsedTime);
        UpdateDevices();
        Contained("the game audio", [&] { mGameAudio->Polling(); });
    }
    // COM must be released on the thread that initialised it, and only if that call succeeded.
    if (comInitialized) {
        ComApartment::Uninitialize();
    }
}

void AudioManager::PollSounds(float elapsedTime)
{
    // No lock is needed: while the thread runs, only the thread itself touches mSoundList.
    for (const RefPtr<Sound>& sound : mSoundList) {
        Contained("a sound", [&] { sound->Polling(elapsedTime); });
    }
}

void AudioManager::UpdateDevices()
{
    // Each device is contained separately, so a failing main device does not keep the MIDI device,
    // which may be absent, from its update.
    if (mAudioDevice) {
        Contained("the main device", [&] { mAudioDevice->Update(); });
    }
    if (mMidiAudioDevice) {
        Contained("the MIDI device", [&] { mMidiAudioDevice->Update(); });
    }
}

void AudioManager::ReleaseUnusedSounds()
{
    // One compacting walk: erasing each released sound where it stands
    // would move the rest of the list every time, and a burst of released
    // sounds would then take longer to walk than the callers take to make
    // them, so that they pile up.
    const auto kept = std::remove_if(mSoundList.begin(), mSoundList.end(),
                                     [](const RefPtr<Sound>& sound) { return sound->GetReferenceCount() == 1; });
    // A count of 1 means that only this list still holds the sound. With counts 1, 3, 1, 2 the
    // second and fourth sounds move to the front, kept lies 2 past the start, and Resize(2) cuts
    // off the rest.
    mSoundList.Resize(static_cast<int>(kept - mSoundList.begin()));
}

}  // namespace zv::detail
