#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Ogg pages carry a checksum over the whole page, and the reader drops a
// page that fails it: after a mutation, the fuzzer repairs the checksum of
// every whole page, as the PNG fuzzer repairs chunk checksums, so that the
// changed bytes reach the Vorbis decoder.
namespace zv::fuzz {

constexpr size_t OggPageHeaderSize = 27;
constexpr size_t OggChecksumOffset = 22;

// The page checksum: CRC-32 with polynomial 0x04C11DB7, most significant
// bit first, no reflection, starting at 0, nothing XORed at the end.
inline uint32_t OggChecksum(const uint8_t* data, size_t size)
{
    static const struct Table
    {
        uint32_t entries[256];
        Table()
        {
            for (uint32_t i = 0; i < 256; ++i) {
                uint32_t value = i << 24;
                for (int bit = 0; bit < 8; ++bit) {
                    value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04C11DB7u : value << 1;
                }
                entries[i] = value;
            }
        }
    } table;
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc = (crc << 8) ^ table.entries[((crc >> 24) ^ data[i]) & 0xFF];
    }
    return crc;
}

// The length of the page at data (header, segment table and body), or 0
// when no whole page starts there.
inline size_t OggPageLength(const uint8_t* data, size_t size)
{
    if (size < OggPageHeaderSize || std::memcmp(data, "OggS", 4) != 0) {
        return 0;
    }
    const size_t segments = data[26];
    if (size < OggPageHeaderSize + segments) {
        return 0;
    }
    size_t length = OggPageHeaderSize + segments;
    for (size_t i = 0; i < segments; ++i) {
        length += data[OggPageHeaderSize + i];
    }
    return length <= size ? length : 0;
}

// Sets the checksum of every whole page, wherever a capture pattern
// starts one; bytes between pages are left alone.
inline void RepairOggPageChecksums(uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at + OggPageHeaderSize <= size) {
        const size_t length = OggPageLength(data + at, size - at);
        if (length == 0) {
            ++at;
            continue;
        }
        uint8_t* checksum = data + at + OggChecksumOffset;
        std::memset(checksum, 0, 4);
        const uint32_t crc = OggChecksum(data + at, length);
        for (int i = 0; i < 4; ++i) {
            checksum[i] = static_cast<uint8_t>(crc >> (8 * i));
        }
        at += length;
    }
}

}  // namespace zv::fuzz
