#pragma once

// The WAVE fixtures of tests/audio/data written by sox (make-wave-fixtures),
// built into the programs like the MP3 ones.
#include "SoxOdd8bit.h"
#include "SoxPiped16bit.h"

#include <cstdint>
#include <vector>

namespace audiotest {

// 1601 bytes of 8-bit mono 440 Hz at 8 kHz: an odd data chunk and its pad.
inline std::vector<uint8_t> SoxFixture_odd_8bit()
{
    return std::vector<uint8_t>(SoxOdd8bit, SoxOdd8bit + SoxOdd8bitSize);
}

// 2000 frames of 16-bit mono 440 Hz at 8 kHz whose data chunk declares
// 0x7FFFF000 bytes.
inline std::vector<uint8_t> SoxFixture_piped_16bit()
{
    return std::vector<uint8_t>(SoxPiped16bit, SoxPiped16bit + SoxPiped16bitSize);
}

}  // namespace audiotest
