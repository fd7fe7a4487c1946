#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

// PNG files put together chunk by chunk, so that a test shows the layout
// it feeds the reader: the tests' fixtures, the fuzz seeds, and the repair
// of checksums after a mutation, without which nearly every mutated file
// would stop at its first checksum.
namespace zv::fuzz {

inline void AppendUInt32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

inline uint32_t ChunkCrc(const char* typeAndData, size_t length)
{
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typeAndData), static_cast<uInt>(length)));
}

inline std::string Chunk(const char* type, const std::string& data)
{
    std::string body = std::string(type, 4) + data;
    std::string chunk;
    AppendUInt32(chunk, static_cast<uint32_t>(data.size()));
    chunk += body;
    AppendUInt32(chunk, ChunkCrc(body.data(), body.size()));
    return chunk;
}

inline std::string Deflate(const std::string& data)
{
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

inline const std::string& PngSignature()
{
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

// One image: header values, optional palette and transparency chunks, and
// the rows unfiltered, each row's bytes as the header implies.
struct PngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 8;
    uint8_t colorType = 6;
    std::string palette;
    std::string transparency;
    std::string rows;
};

inline size_t PngRowBytes(const PngImage& image)
{
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int channels = image.colorType < 7 ? kChannels[image.colorType] : 0;
    return (static_cast<size_t>(image.width) * static_cast<size_t>(channels) * image.bitDepth + 7) / 8;
}

inline std::string BuildPng(const PngImage& image)
{
    std::string header;
    AppendUInt32(header, image.width);
    AppendUInt32(header, image.height);
    header += static_cast<char>(image.bitDepth);
    header += static_cast<char>(image.colorType);
    header += std::string(3, '\0');
    // Filter type 0 before every row.
    std::string filtered;
    const size_t rowBytes = PngRowBytes(image);
    for (uint32_t y = 0; y < image.height; ++y) {
        filtered += '\0';
        filtered += image.rows.substr(y * rowBytes, rowBytes);
    }
    std::string png = PngSignature() + Chunk("IHDR", header);
    if (!image.palette.empty()) {
        png += Chunk("PLTE", image.palette);
    }
    if (!image.transparency.empty()) {
        png += Chunk("tRNS", image.transparency);
    }
    return png + Chunk("IDAT", Deflate(filtered)) + Chunk("IEND", "");
}

// Recomputes the checksum of every whole chunk after the signature.
inline void RepairChunkCrcs(uint8_t* data, size_t size)
{
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
                                static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12) {
            return;
        }
        const uint32_t crc = ChunkCrc(reinterpret_cast<const char*>(data + at + 4), length + 4);
        uint8_t* crcAt = data + at + 8 + length;
        for (int i = 0; i < 4; ++i) {
            crcAt[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
        at += 12 + length;
    }
}

}  // namespace zv::fuzz
