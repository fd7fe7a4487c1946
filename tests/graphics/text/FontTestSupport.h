#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// Font fixtures made from the DejaVu files of the build machine (under Wine
// through its Z: drive): collections, and fonts with parts of their tables
// renamed so that a family or a Unicode map goes missing.
namespace zvtest {

using Bytes = std::vector<uint8_t>;

inline std::string DejaVuPath(const char* fileName)
{
#ifdef _WIN32
    return std::string("Z:\\usr\\share\\fonts\\truetype\\dejavu\\") + fileName;
#else
    return std::string("/usr/share/fonts/truetype/dejavu/") + fileName;
#endif
}

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline Bytes DejaVuSans() { return ReadBytes(DejaVuPath("DejaVuSans.ttf")); }
inline Bytes DejaVuSerif() { return ReadBytes(DejaVuPath("DejaVuSerif.ttf")); }

inline uint32_t Read16(const Bytes& b, size_t at) { return (uint32_t(b.at(at)) << 8) | b.at(at + 1); }
inline uint32_t Read32(const Bytes& b, size_t at) { return (Read16(b, at) << 16) | Read16(b, at + 2); }
inline void Write16(Bytes& b, size_t at, uint32_t v)
{
    b.at(at) = uint8_t(v >> 8);
    b.at(at + 1) = uint8_t(v);
}
inline void Write32(Bytes& b, size_t at, uint32_t v)
{
    Write16(b, at, v >> 16);
    Write16(b, at + 2, v & 0xFFFF);
}

struct TableRecord
{
    size_t recordAt;
    uint32_t offset;
    uint32_t length;
};

// The table directory entry of tag in the font at fontStart.
inline TableRecord FindTable(const Bytes& font, const char* tag, size_t fontStart = 0)
{
    const uint32_t count = Read16(font, fontStart + 4);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = fontStart + 12 + 16 * i;
        if (std::memcmp(&font.at(at), tag, 4) == 0) {
            return {at, Read32(font, at + 8), Read32(font, at + 12)};
        }
    }
    throw std::runtime_error(std::string("no table ") + tag);
}

// A TrueType collection of the fonts in order: the 'ttcf' header, then each
// font with its table offsets moved to count from the start of the file.
inline Bytes BuildCollection(const std::vector<Bytes>& fonts)
{
    Bytes out(12 + 4 * fonts.size(), 0);
    std::memcpy(out.data(), "ttcf", 4);
    Write32(out, 4, 0x00010000);
    Write32(out, 8, uint32_t(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        while (out.size() % 4 != 0) {
            out.push_back(0);
        }
        const size_t start = out.size();
        Write32(out, 12 + 4 * i, uint32_t(start));
        out.insert(out.end(), fonts[i].begin(), fonts[i].end());
        const uint32_t tables = Read16(out, start + 4);
        for (uint32_t t = 0; t < tables; ++t) {
            const size_t at = start + 12 + 16 * t + 8;
            Write32(out, at, Read32(out, at) + uint32_t(start));
        }
    }
    return out;
}

// Every naming record of the given ids gets id 255, which nothing reads.
inline Bytes WithoutNames(Bytes font, const std::vector<uint32_t>& nameIds)
{
    const TableRecord name = FindTable(font, "name");
    const uint32_t count = Read16(font, name.offset + 2);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = name.offset + 6 + 12 * i + 6;
        for (uint32_t id : nameIds) {
            if (Read16(font, at) == id) {
                Write16(font, at, 255);
            }
        }
    }
    return font;
}

inline Bytes WithoutFamily(Bytes font) { return WithoutNames(std::move(font), {1, 16, 21}); }

// Every character map becomes a Windows symbol map, so that no Unicode map
// is left.
inline Bytes WithoutUnicodeMap(Bytes font)
{
    const TableRecord cmap = FindTable(font, "cmap");
    const uint32_t count = Read16(font, cmap.offset + 2);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = cmap.offset + 4 + 8 * i;
        Write16(font, at, 3);
        Write16(font, at + 2, 0);
    }
    return font;
}

// Replaces text (ASCII, and UTF-16BE) of the naming table's strings by a
// replacement of the same length.
inline Bytes RenameFamily(Bytes font, const std::string& from, const std::string& to)
{
    if (from.size() != to.size()) {
        throw std::runtime_error("rename needs equal lengths");
    }
    const TableRecord name = FindTable(font, "name");
    const auto replace = [&](const Bytes& pattern, const Bytes& with) {
        for (size_t at = name.offset; at + pattern.size() <= name.offset + name.length; ++at) {
            if (std::memcmp(&font[at], pattern.data(), pattern.size()) == 0) {
                std::memcpy(&font[at], with.data(), with.size());
            }
        }
    };
    Bytes plainFrom(from.begin(), from.end()), plainTo(to.begin(), to.end());
    Bytes wideFrom, wideTo;
    for (size_t i = 0; i < from.size(); ++i) {
        wideFrom.insert(wideFrom.end(), {0, uint8_t(from[i])});
        wideTo.insert(wideTo.end(), {0, uint8_t(to[i])});
    }
    replace(plainFrom, plainTo);
    replace(wideFrom, wideTo);
    return font;
}

}  // namespace zvtest
