#pragma once

#include <cstdint>

namespace zv::detail {

// Compact form of a double-byte mapping as the table generator writes it:
// one dense run of trail bytes per lead byte, in lead-byte order.
struct DoubleByteTableData
{
    const char* Name;
    // Six (first, last) pairs; the list ends at a pair whose first byte is 0.
    uint8_t LeadByteRanges[12];
    uint8_t TrailFirst;
    uint8_t TrailLast;
    // 256 units; 0 = unmapped (or a lead byte).
    const uint16_t* SingleBytes;
    // For every lead byte, TrailLast - TrailFirst + 1 units.
    const uint16_t* DoubleBytes;
    // Codes whose character encodes to another code (or not at all).
    const uint16_t* DecodeOnly;
    int DecodeOnlyCount;
};

// JIS X 0212 for the three-byte form of EUC-JP: 94 x 94 units, row and cell
// from 0x21.
struct JISX0212TableData
{
    const uint16_t* ToUnicode;
    // Codes (row << 8 | cell) whose character encodes in another form.
    const uint16_t* DecodeOnly;
    int DecodeOnlyCount;
};

extern const DoubleByteTableData kShiftJISTableData;
extern const DoubleByteTableData kGBKTableData;
extern const DoubleByteTableData kUHCTableData;
extern const DoubleByteTableData kBig5TableData;
extern const JISX0212TableData kJISX0212TableData;

}  // namespace zv::detail
