#pragma once

#include "AudioTestSupport.h"

#include "Audio/IAudioVoiceEngine.h"
#include "Audio/XAudio2AudioDevice.h"
#include "Base/Exception.h"

#include <cfloat>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audiotest {

// What one voice heard, kept after the voice is gone.
struct VoiceRecord
{
    std::vector<std::string> calls;
    std::vector<uint8_t> output;  // the PCM frames the voice has played, in order
    std::vector<uint32_t> submittedBytes;
    std::vector<bool> submittedEndOfStream;
    float volume = 1.0f;
    float frequencyRatio = 1.0f;
    std::vector<float> matrix;
    bool destroyed = false;
    // A buffer still queued when the voice went no longer held what was
    // submitted: the player let it go while the voice could read it.
    bool queuedBufferChanged = false;
};

// Every voice of one engine and what the 3D calculations were given.
struct VoiceEngineLog
{
    std::mutex mutex;
    std::vector<std::shared_ptr<VoiceRecord>> voices;
    std::vector<float> curveDistanceScalers;
    std::vector<zv::Vector3> emitterPositions;
    std::vector<zv::Vector3> listenerPositions;
    uint32_t destinationChannels = 2;
    bool detailsFail = false;
    // Doppler factor the fake calculation reports.
    float dopplerFactor = 1.0f;

    std::shared_ptr<VoiceRecord> Voice(size_t index)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return index < voices.size() ? voices[index] : nullptr;
    }
    size_t VoiceCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return voices.size();
    }
};

// A source voice that plays in the injected clock's time: each state query
// moves it on by the milliseconds passed since the last, at its frequency
// ratio, copying the frames it plays into its record. It refuses what the
// real engine refuses: an empty buffer and a loop range past the buffer.
class FakeSourceVoice : public zv::detail::IAudioSourceVoice
{
public:
    FakeSourceVoice(VoiceEngineLog& log, std::shared_ptr<VoiceRecord> record, StepClock& clock,
                    const zv::detail::WaveFormatEx& format)
        : mLog(log), mRecord(std::move(record)), mClock(clock), mFormat(format), mLast(clock.GetTickCount())
    {
    }
    ~FakeSourceVoice() override
    {
        CheckQueued();
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mRecord->destroyed = true;
        mRecord->calls.push_back("DestroyVoice");
    }

    void Start() override
    {
        Advance();
        mStarted = true;
        Log("Start");
    }
    void Stop() override
    {
        CheckQueued();
        Advance();
        mStarted = false;
        Log("Stop");
    }
    void FlushSourceBuffers() override
    {
        Advance();
        mQueue.clear();
        Log("FlushSourceBuffers");
    }
    void SubmitSourceBuffer(const zv::detail::AudioVoiceBuffer& buffer) override
    {
        Advance();
        const uint32_t frames = buffer.bytes / mFormat.nBlockAlign;
        if (buffer.bytes == 0 || buffer.data == nullptr ||
            (buffer.loopCount != 0 && (buffer.loopBegin >= frames || buffer.loopBegin + buffer.loopLength > frames))) {
            ZV_THROW(zv::COMException(static_cast<int32_t>(0x88960001u)));
        }
        Queued queued;
        queued.buffer = buffer;
        queued.copy.assign(buffer.data, buffer.data + buffer.bytes);
        queued.frames = frames;
        queued.loopEnd = buffer.loopLength != 0 ? buffer.loopBegin + buffer.loopLength : frames;
        queued.loopsLeft = buffer.loopCount;
        mQueue.push_back(queued);
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mRecord->submittedBytes.push_back(buffer.bytes);
        mRecord->submittedEndOfStream.push_back(buffer.endOfStream);
    }
    void SetVolume(float volume) override
    {
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mRecord->volume = volume;
    }
    void SetFrequencyRatio(float ratio) override
    {
        Advance();
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mRecord->frequencyRatio = ratio;
    }
    void SetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels, const float* matrix) override
    {
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mRecord->matrix.assign(matrix, matrix + sourceChannels * destinationChannels);
    }
    zv::detail::AudioVoiceState GetState() override
    {
        Advance();
        return zv::detail::AudioVoiceState{static_cast<uint32_t>(mQueue.size()), mPlayed};
    }

private:
    struct Queued
    {
        zv::detail::AudioVoiceBuffer buffer;
        std::vector<uint8_t> copy;  // the bytes as submitted
        uint32_t frames = 0;
        uint32_t position = 0;
        uint32_t loopEnd = 0;
        uint32_t loopsLeft = 0;
    };

    // A real mixer may read any queued buffer at any moment until the voice
    // has stopped and is gone: so does this one, under the sanitizers too.
    void CheckQueued()
    {
        bool changed = false;
        for (const Queued& queued : mQueue) {
            changed = changed || std::memcmp(queued.buffer.data, queued.copy.data(), queued.copy.size()) != 0;
        }
        if (changed) {
            std::lock_guard<std::mutex> lock(mLog.mutex);
            mRecord->queuedBufferChanged = true;
        }
    }

    void Log(const char* call)
    {
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mRecord->calls.push_back(call);
    }

    void Advance()
    {
        const uint64_t now = mClock.GetTickCount();
        if (mStarted) {
            float ratio;
            {
                std::lock_guard<std::mutex> lock(mLog.mutex);
                ratio = mRecord->frequencyRatio;
            }
            mPending += static_cast<double>(now - mLast) * mFormat.nSamplesPerSec * ratio / 1000.0;
            while (mPending >= 1.0 && !mQueue.empty()) {
                PlayFrame();
                mPending -= 1.0;
            }
            if (mQueue.empty()) {
                mPending = 0.0;
            }
        }
        mLast = now;
    }

    void PlayFrame()
    {
        Queued& q = mQueue.front();
        const uint8_t* frame = q.buffer.data + static_cast<size_t>(q.position) * mFormat.nBlockAlign;
        {
            std::lock_guard<std::mutex> lock(mLog.mutex);
            mRecord->output.insert(mRecord->output.end(), frame, frame + mFormat.nBlockAlign);
        }
        ++mPlayed;
        ++q.position;
        if (q.position == q.loopEnd && q.loopsLeft > 0) {
            q.position = q.buffer.loopBegin;
            if (q.loopsLeft != LoopInfinite) {
                --q.loopsLeft;
            }
        }
        if (q.position >= q.frames) {
            mQueue.pop_front();
        }
    }

    VoiceEngineLog& mLog;
    std::shared_ptr<VoiceRecord> mRecord;
    StepClock& mClock;
    zv::detail::WaveFormatEx mFormat;
    std::deque<Queued> mQueue;
    uint64_t mLast;
    double mPending = 0.0;
    uint64_t mPlayed = 0;
    bool mStarted = false;
};

// The engine: voices in clock time and a 3D calculation that pans by the
// sign of x, fills every coefficient it was given room for, and reports
// the Doppler factor of the log.
class FakeVoiceEngine : public zv::detail::IAudioVoiceEngine
{
public:
    FakeVoiceEngine(VoiceEngineLog& log, StepClock& clock) : mLog(log), mClock(clock) {}

    bool GetDeviceDetails(zv::detail::AudioDeviceDetails* details) override
    {
        std::lock_guard<std::mutex> lock(mLog.mutex);
        if (mLog.detailsFail) {
            return false;
        }
        details->outputFormat.nChannels = static_cast<uint16_t>(mLog.destinationChannels);
        details->outputFormat.nSamplesPerSec = 48000;
        details->channelMask = 0x3;
        return true;
    }
    std::unique_ptr<zv::detail::IAudioSourceVoice> CreateSourceVoice(const zv::detail::WaveFormatEx& format,
                                                                     float) override
    {
        auto record = std::make_shared<VoiceRecord>();
        {
            std::lock_guard<std::mutex> lock(mLog.mutex);
            mLog.voices.push_back(record);
        }
        return std::make_unique<FakeSourceVoice>(mLog, record, mClock, format);
    }
    void Initialize3D(uint32_t, float) override {}
    void Calculate3D(const zv::detail::Audio3DListener& listener, const zv::detail::Audio3DEmitter& emitter,
                     uint32_t, zv::detail::Audio3DResult* result) override
    {
        std::lock_guard<std::mutex> lock(mLog.mutex);
        mLog.curveDistanceScalers.push_back(emitter.curveDistanceScaler);
        mLog.emitterPositions.push_back(emitter.position);
        mLog.listenerPositions.push_back(listener.position);
        const uint32_t count = result->sourceChannels * result->destinationChannels;
        for (uint32_t i = 0; i < count; ++i) {
            const bool right = (i % result->destinationChannels) == 1;
            result->matrix[i] = emitter.position.X > 0.0f ? (right ? 1.0f : 0.0f) : 0.5f;
        }
        result->dopplerFactor = mLog.dopplerFactor;
    }

private:
    VoiceEngineLog& mLog;
    StepClock& mClock;
};

// Gives the manager the XAudio2-shaped device over the fake engine.
class FakeVoiceDeviceFactory : public zv::detail::IAudioDeviceFactory
{
public:
    explicit FakeVoiceDeviceFactory(StepClock& clock) : mClock(clock) {}

    zv::RefPtr<zv::detail::AudioDevice> CreateMainDevice() override
    {
        device = zv::NewObject<zv::detail::XAudio2AudioDevice>(
            [this] { return std::make_unique<FakeVoiceEngine>(log, mClock); });
        if (!device->Initialize()) {
            return nullptr;
        }
        return device;
    }
    zv::RefPtr<zv::detail::AudioDevice> CreateMidiDevice(zv::DirectMusicMode, void*, float) override
    {
        return nullptr;
    }

    VoiceEngineLog log;
    zv::RefPtr<zv::detail::XAudio2AudioDevice> device;

private:
    StepClock& mClock;
};

// A WAVE whose 16-bit samples hold their own index (mod 65536), so that
// what was played can be checked sample by sample.
inline Bytes IndexedWave(uint16_t channels, uint32_t rate, uint32_t frames)
{
    Bytes data;
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint16_t c = 0; c < channels; ++c) {
            Put16(data, static_cast<uint16_t>(i));
        }
    }
    WaveBuilder builder;
    builder.Format(channels, rate, 16);
    Bytes bytes = builder.Get();
    PutId(bytes, "data");
    Put32(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The frame indices of mono 16-bit output.
inline std::vector<uint16_t> FrameIndices(const std::vector<uint8_t>& output)
{
    std::vector<uint16_t> indices;
    for (size_t i = 0; i + 1 < output.size(); i += 2) {
        indices.push_back(static_cast<uint16_t>(output[i] | (output[i + 1] << 8)));
    }
    return indices;
}

}  // namespace audiotest
