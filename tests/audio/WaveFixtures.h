#pragma once

// WAVE files in the formats common writers produce, built byte by byte:
// plain and extensible PCM and float tones, and formats no voice plays
// (ADPCM, A-law, odd depths, broken block aligns, absurd channel counts and
// rates). Plain C++ with no engine header, so that the C interface's tests
// take them as well as the engine's.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audiotest {

struct WaveLayout
{
    const char* name = "";
    uint16_t tag = 1;  // 1 PCM, 3 IEEE float, or any other tag
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // Written as WAVE_FORMAT_EXTENSIBLE with the tag as its sub-format.
    bool extensible = false;
    uint16_t validBits = 0;  // extensible only; 0 takes bits
    uint32_t channelMask = 0;
    // -1: channels times the bytes a sample takes.
    int32_t blockAlign = -1;
};

// A tone of the given frequency in every channel, at half of full scale,
// encoded as the layout says; formats without a sample encoding here (ADPCM,
// A-law, ...) get filler bytes of the right length.
inline std::vector<uint8_t> ToneWave(const WaveLayout& layout, double frequency, double seconds)
{
    auto put16 = [](std::vector<uint8_t>& out, uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    const uint32_t bytesPerSample = (layout.bits + 7u) / 8u;
    const uint32_t align =
        layout.blockAlign >= 0 ? static_cast<uint32_t>(layout.blockAlign) : layout.channels * bytesPerSample;
    const auto frames = static_cast<uint32_t>(seconds * layout.rate);

    std::vector<uint8_t> samples;
    const double pi = 3.14159265358979323846;
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * pi * frequency * i / layout.rate);
        for (uint16_t c = 0; c < layout.channels; ++c) {
            if (layout.tag == 3 && layout.bits == 32) {
                const float f = static_cast<float>(v);
                uint32_t u = 0;
                std::memcpy(&u, &f, sizeof(u));
                put32(samples, u);
            } else if (layout.tag == 1 && layout.bits == 8) {
                samples.push_back(static_cast<uint8_t>(std::lround(128.0 + 127.0 * v)));
            } else if (layout.tag == 1 && (layout.bits == 16 || layout.bits == 24 || layout.bits == 32)) {
                const double scale = std::ldexp(1.0, layout.bits - 1) - 1.0;
                const auto s = static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * scale)));
                for (uint32_t b = 0; b < bytesPerSample; ++b) {
                    samples.push_back(static_cast<uint8_t>(s >> (8 * b)));
                }
            } else {
                samples.insert(samples.end(), bytesPerSample, 0x55);
            }
        }
    }
    if (align != layout.channels * bytesPerSample && align != 0) {
        samples.resize(static_cast<size_t>(frames) * align, 0x55);
    }

    std::vector<uint8_t> fmt;
    put16(fmt, layout.extensible ? 0xFFFE : layout.tag);
    put16(fmt, layout.channels);
    put32(fmt, layout.rate);
    put32(fmt, layout.rate * align);
    put16(fmt, align);
    put16(fmt, layout.bits);
    if (layout.extensible) {
        put16(fmt, 22);
        put16(fmt, layout.validBits != 0 ? layout.validBits : layout.bits);
        put32(fmt, layout.channelMask);
        put16(fmt, layout.tag);
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), tail, tail + sizeof(tail));
    } else if (layout.tag != 1) {
        put16(fmt, 0);
    }

    std::vector<uint8_t> out;
    const char* riff = "RIFF";
    out.insert(out.end(), riff, riff + 4);
    put32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + samples.size()));
    const char* wave = "WAVEfmt ";
    out.insert(out.end(), wave, wave + 8);
    put32(out, static_cast<uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    const char* data = "data";
    out.insert(out.end(), data, data + 4);
    put32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// Formats a voice plays, each with the text its refusal would quote.
inline std::vector<WaveLayout> PlayableWaveLayouts()
{
    std::vector<WaveLayout> layouts(8);
    layouts[0].name = "PCM 8-bit";
    layouts[0].bits = 8;
    layouts[1].name = "PCM 16-bit stereo";
    layouts[1].channels = 2;
    layouts[2].name = "PCM 24-bit";
    layouts[2].bits = 24;
    layouts[3].name = "PCM 32-bit";
    layouts[3].bits = 32;
    layouts[4].name = "IEEE float 32-bit";
    layouts[4].tag = 3;
    layouts[4].bits = 32;
    layouts[5].name = "extensible PCM 16-bit stereo";
    layouts[5].channels = 2;
    layouts[5].extensible = true;
    layouts[5].channelMask = 0x3;
    layouts[6].name = "extensible PCM 24-bit stereo";
    layouts[6].channels = 2;
    layouts[6].bits = 24;
    layouts[6].extensible = true;
    layouts[6].channelMask = 0x3;
    layouts[7].name = "extensible IEEE float 32-bit";
    layouts[7].tag = 3;
    layouts[7].bits = 32;
    layouts[7].extensible = true;
    layouts[7].channelMask = 0x4;
    return layouts;
}

// Formats no voice plays, with a piece of the refusal's text.
struct RefusedWave
{
    WaveLayout layout;
    const char* quoted;
};

inline std::vector<RefusedWave> RefusedWaveLayouts()
{
    std::vector<RefusedWave> cases(12);
    cases[0].layout.name = "IMA ADPCM";
    cases[0].layout.tag = 0x11;
    cases[0].layout.bits = 4;
    cases[0].layout.blockAlign = 256;
    cases[0].quoted = "tag 0x0011, 4 bits";
    cases[1].layout.name = "A-law";
    cases[1].layout.tag = 6;
    cases[1].layout.bits = 8;
    cases[1].quoted = "tag 0x0006";
    cases[2].layout.name = "PCM 12-bit";
    cases[2].layout.bits = 12;
    cases[2].quoted = "12 bits";
    cases[3].layout.name = "0 Hz";
    cases[3].layout.rate = 0;
    cases[3].quoted = "0 Hz";
    cases[4].layout.name = "block align 0";
    cases[4].layout.blockAlign = 0;
    cases[4].quoted = "block align 0";
    cases[5].layout.name = "1024 channels";
    cases[5].layout.channels = 1024;
    cases[5].quoted = "1024 channels";
    cases[6].layout.name = "block align of another size";
    cases[6].layout.channels = 2;
    cases[6].layout.blockAlign = 3;
    cases[6].quoted = "block align 3";
    cases[7].layout.name = "500 Hz";
    cases[7].layout.rate = 500;
    cases[7].quoted = "500 Hz";
    cases[8].layout.name = "384 kHz";
    cases[8].layout.rate = 384000;
    cases[8].quoted = "384000 Hz";
    cases[9].layout.name = "IEEE float 64-bit";
    cases[9].layout.tag = 3;
    cases[9].layout.bits = 64;
    cases[9].quoted = "tag 0x0003, 64 bits";
    cases[10].layout.name = "extensible IMA ADPCM";
    cases[10].layout.tag = 0x11;
    cases[10].layout.bits = 4;
    cases[10].layout.blockAlign = 256;
    cases[10].layout.extensible = true;
    cases[10].quoted = "tag 0xFFFE, 4 bits";
    cases[11].layout.name = "extensible with more valid bits than the container";
    cases[11].layout.extensible = true;
    cases[11].layout.validBits = 20;
    cases[11].quoted = "tag 0xFFFE, 16 bits";
    return cases;
}

}  // namespace audiotest
