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
    uint16_t cbSize;  // 0, or ExtensionSize when the record is a WaveFormatExtensible
};

// WAVEFORMATEXTENSIBLE: a record whose tag is WaveFormatTag::Extensible and
// whose cbSize is ExtensionSize is the head of this one, and whoever copies
// it copies the whole.
struct WaveFormatExtensible
{
    static constexpr uint16_t ExtensionSize = 22;

    WaveFormatEx Format;
    uint16_t wValidBitsPerSample;
    uint32_t dwChannelMask;
    uint8_t SubFormat[16];
};
#pragma pack(pop)

static_assert(sizeof(WaveFormatEx) == 18, "WaveFormatEx must keep the WAVEFORMATEX layout");
static_assert(sizeof(WaveFormatExtensible) == 18 + WaveFormatExtensible::ExtensionSize,
              "WaveFormatExtensible must keep the WAVEFORMATEXTENSIBLE layout");

namespace WaveFormatTag {
constexpr uint16_t Pcm = 0x0001;
constexpr uint16_t IeeeFloat = 0x0003;
constexpr uint16_t Extensible = 0xFFFE;
}  // namespace WaveFormatTag

// The sub-format GUID of an extensible record names the plain tag it stands
// for in its first two bytes; the other fourteen are these.
constexpr uint8_t WaveSubFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace zv::detail
