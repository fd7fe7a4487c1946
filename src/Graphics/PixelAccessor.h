#pragma once

#include <cstdint>

// Reading and writing one pixel of each byte format as the blit's working
// colour: one 32-bit word, alpha in bits 24-31, then red, green, blue.
// Every pixel reads with an alpha; formats without one read as opaque, the
// coverage formats as white.
namespace zv::detail {

constexpr uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

struct A1Pixels
{
    static uint32_t Read(const uint8_t* row, int x)
    {
        return (row[x >> 3] & (0x80u >> (x & 7))) != 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    }
    // Bit images are the glyph code's own; a blit never writes them.
    static void Write(uint8_t*, int, uint32_t) {}
};

struct A8Pixels
{
    static uint32_t Read(const uint8_t* row, int x) { return PackArgb(row[x], 255, 255, 255); }
    static void Write(uint8_t* row, int x, uint32_t argb) { row[x] = static_cast<uint8_t>(argb >> 24); }
};

struct R8G8B8A8Pixels
{
    static uint32_t Read(const uint8_t* row, int x)
    {
        const uint8_t* p = row + x * 4;
        return PackArgb(p[3], p[0], p[1], p[2]);
    }
    static void Write(uint8_t* row, int x, uint32_t argb)
    {
        uint8_t* p = row + x * 4;
        p[0] = static_cast<uint8_t>(argb >> 16);
        p[1] = static_cast<uint8_t>(argb >> 8);
        p[2] = static_cast<uint8_t>(argb);
        p[3] = static_cast<uint8_t>(argb >> 24);
    }
};

struct R8G8B8X8Pixels
{
    static uint32_t Read(const uint8_t* row, int x)
    {
        const uint8_t* p = row + x * 4;
        return PackArgb(255, p[0], p[1], p[2]);
    }
    static void Write(uint8_t* row, int x, uint32_t argb) { R8G8B8A8Pixels::Write(row, x, argb | 0xFF000000u); }
};

struct B8G8R8A8Pixels
{
    static uint32_t Read(const uint8_t* row, int x)
    {
        const uint8_t* p = row + x * 4;
        return PackArgb(p[3], p[2], p[1], p[0]);
    }
    static void Write(uint8_t* row, int x, uint32_t argb)
    {
        uint8_t* p = row + x * 4;
        p[0] = static_cast<uint8_t>(argb);
        p[1] = static_cast<uint8_t>(argb >> 8);
        p[2] = static_cast<uint8_t>(argb >> 16);
        p[3] = static_cast<uint8_t>(argb >> 24);
    }
};

struct B8G8R8X8Pixels
{
    static uint32_t Read(const uint8_t* row, int x)
    {
        const uint8_t* p = row + x * 4;
        return PackArgb(255, p[2], p[1], p[0]);
    }
    static void Write(uint8_t* row, int x, uint32_t argb) { B8G8R8A8Pixels::Write(row, x, argb | 0xFF000000u); }
};

}  // namespace zv::detail
