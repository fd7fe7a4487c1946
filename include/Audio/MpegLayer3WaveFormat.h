#pragma once

#include "Audio/WaveFormatEx.h"

#include <cstdint>

namespace zv::detail {

// The MPEG Layer III source format record, laid out as the platform's
// MPEGLAYER3WAVEFORMAT (30 bytes, no padding).
#pragma pack(push, 1)
struct MpegLayer3WaveFormat
{
    WaveFormatEx wfx;  // tag 0x55, cbSize 12
    uint16_t wID;      // 1: MPEG
    uint32_t fdwFlags;  // 1: padding set, 2: padding off
    uint16_t nBlockSize;  // frame length in bytes
    uint16_t nFramesPerBlock;
    uint16_t nCodecDelay;
};
#pragma pack(pop)

static_assert(sizeof(MpegLayer3WaveFormat) == 30, "MpegLayer3WaveFormat must keep the MPEGLAYER3WAVEFORMAT layout");

}  // namespace zv::detail
