#pragma once

// The tones the capture programs play: mono 16-bit WAVE files written in
// the tests.
#include <cmath>
#include <cstdint>
#include <vector>

namespace capturetest {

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

}  // namespace capturetest
