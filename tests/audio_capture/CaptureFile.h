#pragma once

// Where a capture test's output goes and how it is read back, for the
// capture programs. Linux: SDL's disk driver writes the file named in
// SDL_DISKAUDIOFILE, one per test. Wine: ALSA's file device writes the file
// that the registration names in ZV_CAPTURE_FILE. Either way the capture is
// float stereo at 48 kHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace audiotest {

constexpr uint32_t CaptureRate = 48000;

// A capture and what the tests measure in it.
struct Capture
{
    std::vector<float> left;
    std::vector<float> right;

    // First and one past the last sample louder than the threshold.
    std::pair<size_t, size_t> Active(float threshold = 0.02f) const
    {
        size_t first = left.size();
        size_t last = 0;
        for (size_t i = 0; i < left.size(); ++i) {
            if (std::fabs(left[i]) > threshold || std::fabs(right[i]) > threshold) {
                first = std::min(first, i);
                last = i + 1;
            }
        }
        return {first, std::max(first, last)};
    }

    double ActiveSeconds() const
    {
        const auto range = Active();
        return static_cast<double>(range.second - range.first) / CaptureRate;
    }

    float Peak(const std::vector<float>& channel) const
    {
        float peak = 0.0f;
        for (float v : channel) {
            peak = std::max(peak, std::fabs(v));
        }
        return peak;
    }

    // Rising zero crossings of the louder channel per second over the
    // active range.
    double Frequency() const
    {
        const auto range = Active();
        const std::vector<float>& channel = Peak(left) >= Peak(right) ? left : right;
        size_t crossings = 0;
        for (size_t i = range.first + 1; i < range.second; ++i) {
            if (channel[i - 1] < 0.0f && channel[i] >= 0.0f) {
                ++crossings;
            }
        }
        const double seconds = static_cast<double>(range.second - range.first) / CaptureRate;
        return seconds > 0.0 ? crossings / seconds : 0.0;
    }

    // The 10 ms windows of sound, each as high (true) or low (false) by its
    // crossing count against the split frequency; silent windows are left
    // out, so gaps in the output do not count.
    std::vector<bool> Windows(double splitFrequency) const
    {
        const size_t window = CaptureRate / 100;
        std::vector<bool> result;
        const std::vector<float>& channel = Peak(left) >= Peak(right) ? left : right;
        for (size_t start = 0; start + window <= channel.size(); start += window) {
            size_t crossings = 0;
            float peak = 0.0f;
            for (size_t i = start + 1; i < start + window; ++i) {
                peak = std::max(peak, std::fabs(channel[i]));
                if (channel[i - 1] < 0.0f && channel[i] >= 0.0f) {
                    ++crossings;
                }
            }
            if (peak > 0.05f) {
                result.push_back(crossings * 100.0 > splitFrequency);
            }
        }
        return result;
    }
};

// The capture file of the running test, removed; on Linux named to SDL
// before the output opens. Empty when the registration named none.
inline std::string PrepareCaptureFile(const char* prefix)
{
#ifdef _WIN32
    (void)prefix;
    const char* file = std::getenv("ZV_CAPTURE_FILE");
    if (file == nullptr) {
        return std::string();
    }
    // A Linux path, reached through Wine's drive for the root.
    std::string path = std::string("Z:") + file;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
#else
    // A mark of this process keeps two runs on one machine (two build
    // trees, say) from writing into each other's capture.
    static const std::string run = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string path = ::testing::TempDir() + prefix +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + run + ".raw";
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
#endif
    std::remove(path.c_str());
    return path;
}

// The frames the output wrote, once it has closed.
inline void ReadCaptureFile(const std::string& path, std::vector<float>* left, std::vector<float>* right)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) {
        return;
    }
    float frame[2];
    while (std::fread(frame, sizeof(float), 2, file) == 2) {
        left->push_back(frame[0]);
        right->push_back(frame[1]);
    }
    std::fclose(file);
}

}  // namespace audiotest
