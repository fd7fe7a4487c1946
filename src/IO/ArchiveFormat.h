#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The archive package layout, shared by the engine's reader and the package
// writer. A package is a sequence of 16-byte blocks; integers are 32-bit
// little-endian; every block but block 0 is enciphered on its own with
// Camellia-128 (no chaining) unless the password is empty.
//
//   block 0      "zva " and 12 reserved bytes, never enciphered
//   block 1      KeyCheck
//   from 32      entries: a header block (name length N in UTF-16 units,
//                data size S, 8 reserved bytes), the name in UTF-16LE
//                padded to whole blocks, the data padded to whole blocks
//                (an empty entry still takes one padding block)
//   last block   entry count and 12 reserved bytes
namespace zv::ArchiveFormat {

constexpr size_t BlockSize = 16;
constexpr char Magic[4] = {'z', 'v', 'a', ' '};
// Block 1 deciphers to this under the right password.
constexpr uint8_t KeyCheck[BlockSize] = {
    0x5A, 0x56, 0x41, 0x4B, 0x45, 0x59, 0x2D, 0x31,
    0x9E, 0x37, 0x79, 0xB9, 0x7F, 0x4A, 0x7C, 0x15,
};
constexpr uint64_t EntriesOffset = 2 * BlockSize;
// The password's first 16 bytes, zero-padded, are the key; later bytes
// do not count.
constexpr size_t KeySize = 16;

inline uint64_t NameAreaSize(uint64_t nameLength)
{
    return (nameLength * 2 + BlockSize - 1) / BlockSize * BlockSize;
}

inline uint64_t DataAreaSize(uint64_t dataSize)
{
    return dataSize == 0 ? BlockSize : (dataSize + BlockSize - 1) / BlockSize * BlockSize;
}

// The smallest an entry can take: its header and one block of data or
// padding.
constexpr uint64_t MinEntrySize = 2 * BlockSize;

inline void MakeKey(const char* password, size_t length, uint8_t key[KeySize])
{
    std::memset(key, 0, KeySize);
    std::memcpy(key, password, length < KeySize ? length : KeySize);
}

inline uint32_t ReadUInt32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void WriteUInt32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace zv::ArchiveFormat
