// MP3 files as lame writes them, played through the exported functions and
// the build's real output, read back from the capture (CaptureFile.h): on
// Linux FAudio through SDL's disk driver, under Wine XAudio2 through ALSA's
// file device. Wine's capture is not paced in real time: there the samples
// count, not the wall clock.
#include "ZarvecC.h"

#include "CaptureFile.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr double CaptureRate = 48000.0;
constexpr double Pi = 3.14159265358979323846;

#ifdef _WIN32
constexpr bool RealTimeCapture = false;
#else
constexpr bool RealTimeCapture = true;
#endif

struct Capture
{
    std::vector<float> left;
    std::vector<float> right;
    // Seconds of output per second of wall clock while the device ran: the
    // disk driver keeps time by sleeping and falls a little behind.
    double pace = 1.0;
};

// The level of one frequency in 50 ms Hann windows every 10 ms, as the
// amplitude of a sine at that frequency; neighbours 100 Hz away do not
// count.
std::vector<double> ToneLevels(const std::vector<float>& channel, double frequency)
{
    const size_t window = 2400;
    const size_t hop = 480;
    std::vector<double> weights(window);
    std::vector<double> cosines(window);
    std::vector<double> sines(window);
    double weightSum = 0.0;
    for (size_t n = 0; n < window; ++n) {
        weights[n] = 0.5 - 0.5 * std::cos(2.0 * Pi * n / (window - 1));
        weightSum += weights[n];
        cosines[n] = std::cos(2.0 * Pi * frequency * n / CaptureRate) * weights[n];
        sines[n] = std::sin(2.0 * Pi * frequency * n / CaptureRate) * weights[n];
    }
    std::vector<double> levels;
    for (size_t start = 0; start + window <= channel.size(); start += hop) {
        double re = 0.0;
        double im = 0.0;
        for (size_t n = 0; n < window; ++n) {
            re += channel[start + n] * cosines[n];
            im += channel[start + n] * sines[n];
        }
        levels.push_back(2.0 * std::sqrt(re * re + im * im) / weightSum);
    }
    return levels;
}

struct ToneSpan
{
    double seconds = 0.0;  // from the first to the last window at half the level or more
    double weakest = 0.0;  // the lowest level in between, against the median
};

ToneSpan MeasureTone(const Capture& capture, double frequency)
{
    const std::vector<double> levels = ToneLevels(capture.left, frequency);
    ToneSpan span;
    if (levels.empty()) {
        return span;
    }
    const double peak = *std::max_element(levels.begin(), levels.end());
    size_t first = levels.size();
    size_t last = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] >= 0.5 * peak) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first > last || peak <= 0.0) {
        return span;
    }
    span.seconds = (last - first + 1) * 480 / CaptureRate;
    std::vector<double> inside(levels.begin() + static_cast<std::ptrdiff_t>(first),
                               levels.begin() + static_cast<std::ptrdiff_t>(last + 1));
    std::vector<double> sorted = inside;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    // The windows that overlap the ends are only partly filled.
    span.weakest = 1.0;
    for (size_t i = 5; i + 5 < inside.size(); ++i) {
        span.weakest = std::min(span.weakest, inside[i] / median);
    }
    return span;
}

class Mp3ExportCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mCaptureFile = audiotest::PrepareCaptureFile("zv-export-capture-");
        ASSERT_FALSE(mCaptureFile.empty()) << "the registration names the capture file";
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        ASSERT_EQ(ZVEngine_InitializeAudio(), ZV_OK);
        mStarted = Clock::now();
        mRunning = true;
    }

    void TearDown() override
    {
        if (mRunning) {
            ZVEngine_Terminate();
        }
        std::remove(mCaptureFile.c_str());
        for (const std::string& name : mFiles) {
            std::remove(name.c_str());
        }
    }

    // A file in the plain directory (the working directory).
    std::string WriteFile(const std::string& name, const Bytes& bytes)
    {
        const std::string path = "zv-export-capture-" + name + ".mp3";
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
            std::fclose(file);
        }
        mFiles.push_back(path);
        return path;
    }

    // A sound of the file, loaded in the background, of the given playing
    // mode; waits for the load and answers its length.
    ZVHandle Load(const std::string& path, int mode, int64_t* totalSamples)
    {
        ZVHandle sound = 0;
        EXPECT_EQ(ZVSound_Create(path.c_str(), &sound), ZV_OK) << path;
        EXPECT_EQ(ZVSound_SetPlayingMode(sound, mode), ZV_OK);
        *totalSamples = 0;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (*totalSamples == 0 && Clock::now() < end) {
            EXPECT_EQ(ZVSound_GetTotalSamples(sound, totalSamples), ZV_OK);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return sound;
    }

    static int State(ZVHandle sound)
    {
        int state = -1;
        EXPECT_EQ(ZVSound_GetPlayingState(sound, &state), ZV_OK);
        return state;
    }

    // Ends the output and reads what it wrote.
    Capture Finish()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double wall = std::chrono::duration<double>(Clock::now() - mStarted).count();
        ZVEngine_Terminate();
        mRunning = false;
        Capture capture;
        audiotest::ReadCaptureFile(mCaptureFile, &capture.left, &capture.right);
        capture.pace = capture.left.size() / CaptureRate / wall;
        return capture;
    }

    std::string mCaptureFile;
    std::vector<std::string> mFiles;
    bool mRunning = false;
    Clock::time_point mStarted;
};

// Streamed, the converter's report of what it consumed decides where the
// stream ends; in memory, the length sizes the block. Four sounds at once,
// each at its own pitch, so that the capture tells them apart.
TEST_F(Mp3ExportCaptureTest, VariableBitrateFilesPlayTheirWholeLengthStreamedAndInMemory)
{
    struct Case
    {
        const char* name;
        const char* file;
        Bytes bytes;
        int mode;
        float pitch;
        double frequency;  // as played
        int64_t samples;
        double seconds;  // as played
        ZVHandle sound = 0;
        double playing = -1.0;  // seconds from Play until it read Stopped
        int64_t played = 0;  // the most samples it reported played
    };
    const Bytes v4 = audiotest::Mp3Fixture_vbr_v4();
    const Bytes v9 = audiotest::Mp3Fixture_vbr_v9();
    Case cases[] = {
        {"-V4 streamed", "v4-streamed", v4, 2, 1.0f, 441.0, 12 * 44100, 12.0},
        {"-V9 streamed", "v9-streamed", v9, 2, 1.0f, 551.25, 12 * 22050, 12.0},
        {"-V4 in memory", "v4-memory", v4, 1, 2.0f, 882.0, 12 * 44100, 6.0},
        {"-V9 in memory", "v9-memory", v9, 1, 2.0f, 1102.5, 12 * 22050, 6.0},
    };
    for (Case& c : cases) {
        int64_t total = 0;
        c.sound = Load(WriteFile(c.file, c.bytes), c.mode, &total);
        EXPECT_EQ(total, c.samples) << c.name;
        EXPECT_EQ(ZVSound_SetPitch(c.sound, c.pitch), ZV_OK);
        EXPECT_EQ(ZVSound_SetVolume(c.sound, 0.4f), ZV_OK);
    }
    const auto start = Clock::now();
    for (Case& c : cases) {
        EXPECT_EQ(ZVSound_Play(c.sound), ZV_OK);
    }
    const auto end = start + std::chrono::seconds(RealTimeCapture ? 16 : 60);
    bool playing = true;
    while (playing && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        playing = false;
        for (Case& c : cases) {
            if (c.playing >= 0.0) {
                continue;
            }
            int64_t played = 0;
            EXPECT_EQ(ZVSound_GetPlayedSamples(c.sound, &played), ZV_OK);
            c.played = std::max(c.played, played);
            if (State(c.sound) == 0) {
                c.playing = elapsed;
            } else {
                playing = true;
            }
        }
    }
    for (Case& c : cases) {
        ZVObject_Release(c.sound);
    }
    const Capture capture = Finish();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.playing, 0.0) << "still playing";
        // In time of the output, which on Linux keeps pace with the wall
        // clock but for the disk driver's lag.
        if (RealTimeCapture) {
            EXPECT_NEAR(c.playing * capture.pace, c.seconds, 0.3) << "pace " << capture.pace;
        }
        // The last report comes one polling pass before the end.
        EXPECT_GE(c.played, c.samples - c.samples / 50);
        EXPECT_LE(c.played, c.samples);
        const ToneSpan span = MeasureTone(capture, c.frequency);
        EXPECT_NEAR(span.seconds, c.seconds, 0.1);
        EXPECT_GT(span.weakest, 0.8) << "a gap";
    }
}

// Rising zero crossings of the louder channel, between its first and last
// sample above the threshold, at sample-fraction precision.
std::vector<double> RisingCrossings(const std::vector<float>& channel, float threshold)
{
    size_t first = channel.size();
    size_t last = 0;
    for (size_t i = 0; i < channel.size(); ++i) {
        if (std::fabs(channel[i]) > threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    std::vector<double> crossings;
    for (size_t i = first + 1; i <= last && i < channel.size(); ++i) {
        if (channel[i - 1] < 0.0f && channel[i] >= 0.0f) {
            crossings.push_back(static_cast<double>(i - 1) + channel[i - 1] / (channel[i - 1] - channel[i]));
        }
    }
    return crossings;
}

// A one-second 441 Hz tone is whole periods: looped sample-exact, it is one
// unbroken sine, and each period of the capture is as long as the others.
// The encoder's delay and padding, or the Info frame, left in the sound
// would show as a gap or as a period out of step.
TEST_F(Mp3ExportCaptureTest, ALameConstantBitrateFileLoopsWithoutAGap)
{
    struct Case
    {
        const char* name;
        int mode;
    };
    const Case cases[] = {
        {"in memory", 1},
        {"streamed", 2},
    };
    const Bytes bytes = audiotest::Mp3Fixture_cbr_lame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!mRunning) {
            SetUp();
        }
        int64_t total = 0;
        const ZVHandle sound = Load(WriteFile(std::string("loop-") + (c.mode == 1 ? "memory" : "streamed"), bytes),
                                    c.mode, &total);
        EXPECT_EQ(total, 44100);
        EXPECT_EQ(ZVSound_SetLoopEnabled(sound, ZV_TRUE), ZV_OK);
        EXPECT_EQ(ZVSound_Play(sound), ZV_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(2600));
        EXPECT_EQ(State(sound), 1);
        ZVObject_Release(sound);
        const Capture capture = Finish();

        const std::vector<double> crossings = RisingCrossings(capture.left, 0.02f);
        // Two loops at least, the Wine capture keeping pace or not.
        ASSERT_GT(crossings.size(), 2u * 441);
        const double period = CaptureRate / 441.0;
        double worst = 0.0;
        size_t at = 0;
        for (size_t i = 1; i < crossings.size(); ++i) {
            const double error = std::fabs(crossings[i] - crossings[i - 1] - period);
            if (error > worst) {
                worst = error;
                at = i;
            }
        }
        EXPECT_LT(worst, period * 0.03) << "period " << at << " of " << crossings.size();
    }
}

}  // namespace
