#pragma once

#include <cstdint>

namespace zv::detail {

// The PCM format record, laid out as the platform's WAVEFORMATEX (18 bytes,
// no padding) so that the output back ends can pass it on unchanged.
#pragma pack(push, 1)
struct WaveFormatEx
{
    uint16_t wFormatTag;  // 1 is PCM
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;  // always 0 here
};
#pragma pack(pop)

static_assert(sizeof(WaveFormatEx) == 18, "WaveFormatEx must keep the WAVEFORMATEX layout");

}  // namespace zv::detail
