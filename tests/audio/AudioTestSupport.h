/*
 * Builds WAVE files in memory and provides the clock, factory, device and player that let a test
 * step the audio polling thread and see what it did. The factory gives out the device, the device
 * makes the players, and they record into one PlayerLog that the factory owns. The clock makes the
 * two threads take turns: the polling thread blocks in Sleep until the test grants a pass, and the
 * test blocks until that pass is over. The log has its own mutex, because players are used from
 * both threads.
 */
#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/AudioPlayer.h"
#include "Audio/IAudioClock.h"
#include "Audio/IAudioDeviceFactory.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"
#include "Threading/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace audiotest {

using Bytes = std::vector<uint8_t>;

// Low byte first, as RIFF requires: 44100, or 0xAC44, becomes 44 AC 00 00.
inline void Put32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

inline void Put16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Copies exactly four characters without the terminator, so a shorter id has to be padded with
// spaces, as in "fmt ".
inline void PutId(Bytes& bytes, const char* id)
{
    bytes.insert(bytes.end(), id, id + 4);
}

// A RIFF WAVE file built chunk by chunk.
class WaveBuilder
{
public:
    WaveBuilder()
    {
        PutId(mBytes, "RIFF");
        // The RIFF size stays 0, since chunks are appended later and nothing goes back to fill it
        // in.
        Put32(mBytes, 0);
        PutId(mBytes, "WAVE");
    }

    // The byte rate and block size follow from the arguments: 2 channels at 44100 Hz and 16 bits
    // give 176400 and 4. A nonzero extra lengthens the chunk beyond the 16 standard bytes and is
    // counted in its size.
    WaveBuilder& Format(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t extra = 0)
    {
        PutId(mBytes, "fmt ");
        Put32(mBytes, 16 + extra);
        Put16(mBytes, 1);
        Put16(mBytes, channels);
        Put32(mBytes, rate);
        Put32(mBytes, rate * channels * bits / 8);
        Put16(mBytes, static_cast<uint16_t>(channels * bits / 8));
        Put16(mBytes, bits);
        mBytes.insert(mBytes.end(), extra, 0xEE);
        return *this;
    }

    // No pad byte is added after an odd size; a test that wants one appends it with Raw.
    WaveBuilder& Chunk(const char* id, uint32_t size)
    {
        PutId(mBytes, id);
        Put32(mBytes, size);
        mBytes.insert(mBytes.end(), size, 0xAB);
        return *this;
    }

    // Samples count up from 0, so that reads can be checked by position.
    WaveBuilder& Data(uint32_t size, uint32_t declaredSize)
    {
        PutId(mBytes, "data");
        // The header takes the declared size while the loop writes the actual one, so a test can
        // build a file whose data is cut short. The counting bytes wrap at 256: the one at offset
        // 300 is 44.
        Put32(mBytes, declaredSize);
        for (uint32_t i = 0; i < size; ++i) {
            mBytes.push_back(static_cast<uint8_t>(i));
        }
        return *this;
    }
    WaveBuilder& Data(uint32_t size) { return Data(size, size); }

    // Bytes as they stand: a pad byte, say.
    WaveBuilder& Raw(const Bytes& bytes)
    {
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // The reference lives as long as the builder, so a result kept beyond the statement has to be
    // copied, as SimpleWave does by returning a value.
    const Bytes& Get() const { return mBytes; }

private:
    Bytes mBytes;
};

// At 4 bytes a sample the default is 100 samples long.
inline Bytes SimpleWave(uint32_t dataSize = 400)
{
    return WaveBuilder().Format(2, 44100, 16).Data(dataSize).Get();
}

inline zv::RefPtr<zv::MemoryStream> StreamOf(const Bytes& bytes)
{
    return zv::MemoryStream::Create(bytes.data(), bytes.size(), true);
}

// Each polling pass runs when the test asks for it and takes exactly the
// milliseconds the thread sleeps.
class StepClock : public zv::detail::IAudioClock
{
public:
    uint64_t GetTickCount() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mNow;
    }

    // Called by the polling thread. Entering Sleep marks the end of a pass, which the raised count
    // and the notification report to RunPasses.
    void Sleep(uint32_t milliseconds) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mSleepCount;
        mSleeping = true;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mGranted > 0 || mFreeRunning; });
        if (mGranted > 0) {
            // Uses up the grant, so one grant lets exactly one Sleep return.
            --mGranted;
        }
        mSleeping = false;
        // Time moves here and nowhere else, so it stands still during a pass.
        mNow += milliseconds;
    }

    // Runs passes one by one and returns once the thread sleeps again.
    void RunPasses(int count)
    {
        for (int i = 0; i < count; ++i) {
            std::unique_lock<std::mutex> lock(mMutex);
            // The thread may not have reached its first Sleep yet.
            mChanged.wait(lock, [&] { return mSleeping; });
            // The flag alone cannot show that the pass is over: just after the grant it is still
            // true from the old sleep. A higher count proves that a new one has begun.
            const uint64_t before = mSleepCount;
            ++mGranted;
            mChanged.notify_all();
            mChanged.wait(lock, [&] { return mSleepCount > before && mSleeping; });
        }
    }

    // Lets the thread run unhindered, for shut-down.
    void SetFreeRunning()
    {
        // RunPasses must not be called after this. A free-running Sleep sets and clears mSleeping
        // under one hold of the mutex, so a waiting test would not see it.
        std::lock_guard<std::mutex> lock(mMutex);
        mFreeRunning = true;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    uint64_t mNow = 1000;
    uint64_t mSleepCount = 0;
    int mGranted = 0;
    bool mSleeping = false;
    bool mFreeRunning = false;
};

// What the recording players saw, in order, shared by every player of one
// device.
struct PlayerLog
{
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<uint32_t> commitFlags;
    int destroyed = 0;
    int created = 0;
    std::vector<zv::SoundPlayingMode> modes;
    std::vector<uint32_t> playedSampleThreads;

    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    // Returns a copy, so the caller can compare it without holding the mutex.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    // Counts, modes and thread ids are kept and go on adding up over the whole test.
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
        commitFlags.clear();
    }
};

class RecordingPlayer : public zv::detail::AudioPlayer
{
public:
    RecordingPlayer(zv::detail::AudioDevice* device, PlayerLog& log) : AudioPlayer(device), mLog(log) {}
    ~RecordingPlayer() override
    {
        std::lock_guard<std::mutex> lock(mLog.mutex);
        ++mLog.destroyed;
    }

    void Play() override
    {
        SetPlaying(true);
        SetPaused(false);
        mPlayed = 0;
        mLog.Add("Play");
    }
    void Stop() override
    {
        SetPlaying(false);
        SetPaused(false);
        mLog.Add("Stop");
    }
    // The call is logged even when nothing is playing, though the state then stays as it was.
    void Pause(bool isPause) override
    {
        if (IsPlaying()) {
            SetPaused(isPause);
        }
        mLog.Add(isPause ? "Pause(true)" : "Pause(false)");
    }
    uint64_t GetPlayedSamples() const override
    {
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mLog.playedSampleThreads.push_back(zv::Thread::GetCurrentThreadId());
        return mPlayed;
    }
    bool Is3DSound() override { return false; }
    void SetPosition(const zv::Vector3& position) override { mPosition = position; }
    zv::Vector3 GetPosition() const override { return mPosition; }
    void SetVelocity(const zv::Vector3&) override {}
    void SetEmitterDistance(float distance) override { mDistance = distance; }
    float GetEmitterDistance() const override { return mDistance; }
    // Plays 100 samples a pass while playing and not paused; a sound with
    // an end stops there unless it loops.
    bool Polling() override
    {
        if (IsPlaying() && !IsPaused()) {
            // The count ignores the length of the stream: with mEndSamples at 0 a player never
            // ends by itself, and a 100-sample wave can report 300 played.
            mPlayed += 100;
            if (mEndSamples != 0 && mPlayed >= mEndSamples && !IsLoopEnabled()) {
                SetPlaying(false);
            }
        }
        return IsPlaying();
    }

    uint64_t mEndSamples = 0;

private:
    PlayerLog& mLog;
    uint64_t mPlayed = 0;
    zv::Vector3 mPosition;
    float mDistance = 0.0f;
};

class RecordingDevice : public zv::detail::AudioDevice
{
public:
    explicit RecordingDevice(PlayerLog& log) : mLog(log) {}

    zv::RefPtr<zv::detail::AudioPlayer> CreateAudioPlayer(zv::detail::AudioStream* stream, bool enable3D,
                                                          zv::SoundPlayingMode mode) override
    {
        {
            // The scope ends before the player is built, because a player's destructor locks the
            // same mutex and would deadlock if Initialize threw. A refused request is not counted
            // as created.
            std::lock_guard<std::mutex> lock(mLog.mutex);
            if (refuseNext > 0) {
                --refuseNext;
                ZV_THROW(zv::InvalidOperationException("refused by the test device"));
            }
            ++mLog.created;
            mLog.modes.push_back(mode);
        }
        zv::RefPtr<RecordingPlayer> player = zv::NewObject<RecordingPlayer>(this, mLog);
        player->mEndSamples = endSamples;
        player->Initialize(stream, enable3D);
        return player;
    }
    void Update() override { ++updates; }
    void SetMetreUnitDistance(float) override {}

    int refuseNext = 0;      // guarded by the log's mutex
    uint64_t endSamples = 0;  // set before players are made
    // Atomic because the polling thread raises it while a test may read it without the log's
    // mutex.
    std::atomic<int> updates{0};

private:
    PlayerLog& mLog;
};

class RecordingFactory : public zv::detail::IAudioDeviceFactory
{
public:
    zv::RefPtr<zv::detail::AudioDevice> CreateMainDevice() override
    {
        if (!withDevice) {
            return nullptr;
        }
        device = zv::NewObject<RecordingDevice>(log);
        return device;
    }
    zv::RefPtr<zv::detail::AudioDevice> CreateMidiDevice(zv::DirectMusicMode, void*, float) override { return nullptr; }

    bool withDevice = true;
    // Declared before the device, which refers to it and so has to be destroyed first.
    PlayerLog log;
    zv::RefPtr<RecordingDevice> device;
};

}  // namespace audiotest
