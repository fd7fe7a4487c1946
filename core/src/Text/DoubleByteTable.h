#pragma once

#include <cstdint>
#include <memory>

namespace zv::detail {

struct DoubleByteTableData;

// A double-byte character set expanded into direct-indexed arrays, so that
// each character costs one lookup. Built once per row on first use.
class DoubleByteTable
{
public:
    static constexpr int kRowCount = 13;

    // The row for an encoding number, or null for a row without data.
    static const DoubleByteTable* Get(int row);

    const char* GetName() const { return mName; }
    bool IsLeadByte(uint8_t b) const { return mLeadByte[b]; }
    uint8_t GetTrailFirst() const { return mTrailFirst; }
    // Indexed by the single byte or by lead << 8 | trail; 0 = unmapped.
    uint16_t ToUnicode(uint32_t code) const { return mToUnicode[code & 0xFFFF]; }
    // Indexed by the UTF-16 unit: below 256 a single byte, else lead << 8 |
    // trail; 0 = unmapped.
    uint16_t FromUnicode(uint32_t unit) const { return mFromUnicode[unit & 0xFFFF]; }

    DoubleByteTable(const DoubleByteTable&) = delete;
    DoubleByteTable& operator=(const DoubleByteTable&) = delete;

private:
    explicit DoubleByteTable(const DoubleByteTableData& data);

    const char* mName;
    uint8_t mTrailFirst;
    bool mLeadByte[256];
    std::unique_ptr<uint16_t[]> mToUnicode;
    std::unique_ptr<uint16_t[]> mFromUnicode;
};

// JIS X 0212 in both directions for EUC-JP.
class JISX0212Table
{
public:
    static const JISX0212Table& Get();

    // row and cell without the high bit (0x21-0x7E); 0 = unmapped.
    uint16_t ToUnicode(uint32_t row, uint32_t cell) const;
    // row << 8 | cell, or 0 when the character is not encoded through JIS X 0212.
    uint16_t FromUnicode(uint32_t unit) const { return mFromUnicode[unit & 0xFFFF]; }

    JISX0212Table(const JISX0212Table&) = delete;
    JISX0212Table& operator=(const JISX0212Table&) = delete;

private:
    JISX0212Table();

    std::unique_ptr<uint16_t[]> mFromUnicode;
};

}  // namespace zv::detail
