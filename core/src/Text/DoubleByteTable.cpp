/*
 * Expands the compact generated mappings into 65536-entry arrays, one for each direction, and
 * hands out one shared table per character set. Single bytes are entered before double-byte codes,
 * and the first code to claim a character becomes its encoding. The JIS X 0212 table expands only
 * the way from Unicode and reads the other way straight from the generated data.
 */
#include "Text/DoubleByteTable.h"

#include "Text/DoubleByteTableData.h"

#include <algorithm>

namespace zv::detail {

namespace {

constexpr int kTableSize = 65536;
constexpr int kJISCells = 94;

bool Contains(const uint16_t* sorted, int count, uint16_t code)
{
    // The list must be sorted in ascending order, or codes in it would be missed.
    return std::binary_search(sorted, sorted + count, code);
}

}  // namespace

DoubleByteTable::DoubleByteTable(const DoubleByteTableData& data)
    : mName(data.Name),
      mTrailFirst(data.TrailFirst),
      mLeadByte(),
      mToUnicode(new uint16_t[kTableSize]()),
      mFromUnicode(new uint16_t[kTableSize]())
{
    for (int b = 0; b < 256; ++b) {
        const uint16_t unit = data.SingleBytes[b];
        mToUnicode[b] = unit;
        // When two bytes share a character, the lower byte is kept for encoding, while both still
        // decode.
        if (unit != 0 && mFromUnicode[unit] == 0) {
            mFromUnicode[unit] = static_cast<uint16_t>(b);
        }
    }
    const int trailCount = data.TrailLast - data.TrailFirst + 1;
    // Moves through one dense array across all the ranges, so the loops must visit lead and trail
    // bytes in the order of the data.
    const uint16_t* run = data.DoubleBytes;
    for (int pair = 0; pair < 12 && data.LeadByteRanges[pair] != 0; pair += 2) {
        for (int lead = data.LeadByteRanges[pair]; lead <= data.LeadByteRanges[pair + 1]; ++lead) {
            mLeadByte[lead] = true;
            for (int t = 0; t < trailCount; ++t, ++run) {
                const uint16_t code = static_cast<uint16_t>(lead << 8 | (data.TrailFirst + t));
                const uint16_t unit = *run;
                if (unit == 0) {
                    // The loop still advances run here, which keeps the data in step with the
                    // trail byte.
                    continue;
                }
                mToUnicode[code] = unit;
                // A decode-only code is readable but is not chosen for writing, which leaves the
                // character to another code.
                if (mFromUnicode[unit] == 0 && !Contains(data.DecodeOnly, data.DecodeOnlyCount, code)) {
                    mFromUnicode[unit] = code;
                }
            }
        }
    }
}

const DoubleByteTable* DoubleByteTable::Get(int row)
{
    // Each row is built on its first use; the statics make that safe
    // against concurrent first calls.
    switch (row) {
    case 8: {
        static const DoubleByteTable table(kShiftJISTableData);
        return &table;
    }
    case 9: {
        static const DoubleByteTable table(kGBKTableData);
        return &table;
    }
    case 10: {
        static const DoubleByteTable table(kUHCTableData);
        return &table;
    }
    case 11: {
        static const DoubleByteTable table(kBig5TableData);
        return &table;
    }
    default:
        // DBCSEncoding's constructor turns this null into an exception.
        return nullptr;
    }
}

JISX0212Table::JISX0212Table() : mFromUnicode(new uint16_t[kTableSize]())
{
    const JISX0212TableData& data = kJISX0212TableData;
    for (int row = 0; row < kJISCells; ++row) {
        for (int cell = 0; cell < kJISCells; ++cell) {
            const uint16_t unit = data.ToUnicode[row * kJISCells + cell];
            // Index 0 stands for 0x21 in both parts, so the codes run from 0x2121 to 0x7E7E.
            const uint16_t code = static_cast<uint16_t>((row + 0x21) << 8 | (cell + 0x21));
            if (unit != 0 && mFromUnicode[unit] == 0 && !Contains(data.DecodeOnly, data.DecodeOnlyCount, code)) {
                mFromUnicode[unit] = code;
            }
        }
    }
}

const JISX0212Table& JISX0212Table::Get()
{
    static const JISX0212Table table;
    return table;
}

uint16_t JISX0212Table::ToUnicode(uint32_t row, uint32_t cell) const
{
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) {
        return 0;
    }
    // Row 0x22, cell 0x2F gives index 1 * 94 + 14 = 108; the check above keeps the index inside
    // the 94 x 94 units.
    return kJISX0212TableData.ToUnicode[(row - 0x21) * kJISCells + (cell - 0x21)];
}

}  // namespace zv::detail
