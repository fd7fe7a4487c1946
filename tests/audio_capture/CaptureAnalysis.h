#pragma once

// Tones written as WAVE files and what the capture programs measure in a
// capture (CaptureFile.h says where it comes from): the sound's extent, its
// frequency and its level.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace capturetest {

constexpr uint32_t CaptureRate = 48000;
constexpr double Pi = 3.14159265358979323846;

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// One tone of a WAVE: frequency and seconds.
struct Tone
{
    double frequency;
    double seconds;
};

// A mono 16-bit WAVE of the tones one after the other, at amplitude 0.5.
inline Bytes ToneWave(uint32_t rate, const std::vector<Tone>& tones)
{
    Bytes samples;
    double phase = 0.0;
    for (const Tone& tone : tones) {
        const auto count = static_cast<uint32_t>(tone.seconds * rate);
        for (uint32_t i = 0; i < count; ++i) {
            Put16(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(16384.0 * std::sin(phase)))));
            phase += 2.0 * Pi * tone.frequency / rate;
        }
    }
    Bytes bytes;
    const char* head = "RIFF\0\0\0\0WAVEfmt ";
    bytes.insert(bytes.end(), head, head + 16);
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, 1);
    Put32(bytes, rate);
    Put32(bytes, rate * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    const char* data = "data";
    bytes.insert(bytes.end(), data, data + 4);
    Put32(bytes, static_cast<uint32_t>(samples.size()));
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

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

}  // namespace capturetest
