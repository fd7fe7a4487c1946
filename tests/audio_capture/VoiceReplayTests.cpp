// The audio readers' fuzz inputs played through the build's real voice
// layer (FAudio over SDL's disk driver on Linux, XAudio2 under Wine), where
// a format or a block the engine passes on wrongly shows as a crash inside
// the voice's creation or on its mixing thread; and the voice layer's own
// check of the formats it is handed.
#include "../fuzz/AudioFuzzEntryPoints.h"

#include "Audio/XAudio2AudioDevice.h"

#include "CaptureFile.h"
#include "FuzzSeeds.h"
#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zv;
using namespace zv::detail;

namespace {

class AudioVoiceReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing of it is read back, but the output needs its file.
        mCaptureFile = audiotest::PrepareCaptureFile("zv-voice-");
        mDevice = NewObject<XAudio2AudioDevice>();
        ASSERT_TRUE(mDevice->Initialize()) << "the capture device must be there";
        mEngine = mDevice->GetVoiceEngine();
    }

    void TearDown() override
    {
        mDevice = nullptr;
        if (!mCaptureFile.empty()) {
            std::remove(mCaptureFile.c_str());
        }
    }

    // A voice for each decoder's format, its whole block queued, all
    // started together; the voices go once each has played some of its
    // block, or after a second.
    void PlayTogether(const std::vector<RefPtr<AudioDecoder>>& decoders)
    {
        struct Playing
        {
            std::unique_ptr<IAudioSourceVoice> voice;
            bool queued = false;
        };
        std::vector<Playing> voices;
        for (const RefPtr<AudioDecoder>& decoder : decoders) {
            const WaveFormatEx* format = decoder->GetWaveFormat();
            const uint32_t bytes = decoder->GetOnmemoryPCMBufferSize() / format->nBlockAlign * format->nBlockAlign;
            if (bytes == 0) {
                continue;
            }
            WaveFormatExtensible whole;
            AudioUtils::CopyWaveFormat(*format, &whole);
            Playing playing;
            playing.voice = mEngine->CreateSourceVoice(whole.Format, 2.0f);
            AudioVoiceBuffer buffer;
            buffer.data = decoder->GetOnmemoryPCMBuffer();
            buffer.bytes = bytes;
            buffer.endOfStream = true;
            playing.voice->SubmitSourceBuffer(buffer);
            playing.voice->Start();
            voices.push_back(std::move(playing));
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (Playing& playing : voices) {
            while (std::chrono::steady_clock::now() < end) {
                const AudioVoiceState state = playing.voice->GetState();
                if (state.samplesPlayed > 0 || state.buffersQueued == 0) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            playing.voice->Stop();
            playing.voice->FlushSourceBuffers();
        }
        mPlayed += voices.size();
    }

    // The inputs the reader accepts, in groups of voices played together.
    void Replay(const std::vector<audiotest::FuzzSeed>& seeds, int rounds,
                RefPtr<AudioDecoder> (*read)(const uint8_t*, size_t))
    {
        std::vector<RefPtr<AudioDecoder>> group;
        audiotest::ForEachFuzzInput(seeds, rounds, [&](const audiotest::Bytes& input) {
            try {
                RefPtr<AudioDecoder> decoder = read(input.data(), input.size());
                if (decoder && decoder->GetOnmemoryPCMBuffer() != nullptr) {
                    group.push_back(decoder);
                }
            } catch (const Exception&) {
            }
            if (group.size() == 32) {
                PlayTogether(group);
                group.clear();
            }
        });
        PlayTogether(group);
    }

    std::string mCaptureFile;
    RefPtr<XAudio2AudioDevice> mDevice;
    IAudioVoiceEngine* mEngine = nullptr;
    size_t mPlayed = 0;
};

TEST_F(AudioVoiceReplayTest, FuzzInputsTheReadersAcceptPlayThroughTheVoices)
{
    Replay(audiotest::WaveFuzzSeeds(), 300, &zv::fuzz::ReadWave);
    Replay(audiotest::OggFuzzSeeds(), 100, &zv::fuzz::ReadOgg);
    Replay(audiotest::Mp3FuzzSeeds(), 60, &zv::fuzz::ReadMp3);
    EXPECT_GT(mPlayed, 100u);
}

TEST_F(AudioVoiceReplayTest, TheVoiceLayerRefusesWhatItCannotPlay)
{
    for (const audiotest::RefusedWave& c : audiotest::RefusedWaveLayouts()) {
        const std::vector<uint8_t> bytes = audiotest::ToneWave(c.layout, 440.0, 0.001);
        // The record as the file has it: a plain head and, for an
        // extensible tag, its extension behind it.
        WaveFormatExtensible format{};
        std::memcpy(&format, bytes.data() + 20, bytes[16] < sizeof(format) ? bytes[16] : sizeof(format));
        if (format.Format.wFormatTag != WaveFormatTag::Extensible) {
            format.Format.cbSize = 0;
        }
        try {
            mEngine->CreateSourceVoice(format.Format, 2.0f);
            ADD_FAILURE() << c.layout.name << ": a voice was made";
        } catch (const InvalidFormatException& e) {
            EXPECT_NE(std::string(e.GetMessage()).find(c.quoted), std::string::npos) << c.layout.name;
        }
    }
    for (const audiotest::WaveLayout& layout : audiotest::PlayableWaveLayouts()) {
        const std::vector<uint8_t> bytes = audiotest::ToneWave(layout, 440.0, 0.001);
        WaveFormatExtensible format{};
        std::memcpy(&format, bytes.data() + 20, bytes[16] < sizeof(format) ? bytes[16] : sizeof(format));
        EXPECT_NO_THROW(mEngine->CreateSourceVoice(format.Format, 2.0f)) << layout.name;
    }
}

}  // namespace
