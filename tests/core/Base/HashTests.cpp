#include "Base/Hash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

uint32_t TableEntry(uint32_t index)
{
    uint32_t c = index;
    for (int k = 0; k < 8; ++k) {
        c = (c & 1) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c;
}

TEST(Hash, StartsFromTheCountAndSkipsZeroBytes)
{
    EXPECT_EQ(0u, zv::Hash::CalcHash(""));
    const uint8_t zero = 0;
    EXPECT_EQ(1u, zv::Hash::CalcHash(&zero, 1));
    const uint8_t high = 0x80;
    EXPECT_EQ((1u >> 8) ^ TableEntry(0x81), zv::Hash::CalcHash(&high, 1));
    // A zero byte inside the run changes only the start value.
    const uint8_t withZero[] = {'a', 0, 'b'};
    const uint8_t withoutZero[] = {'a', 'b'};
    EXPECT_NE(zv::Hash::CalcHash(withZero, 3), zv::Hash::CalcHash(withoutZero, 2));
}

TEST(Hash, NarrowAndWideTextStartFromTheirByteCounts)
{
    // With its zero high bytes skipped, the wide text runs the same table
    // steps as the narrow one, from 6 instead of 3.
    uint32_t narrow = 3;
    uint32_t wide = 6;
    for (char c : {'a', 'b', 'c'}) {
        narrow = (narrow >> 8) ^ TableEntry((narrow ^ static_cast<uint8_t>(c)) & 0xFF);
        wide = (wide >> 8) ^ TableEntry((wide ^ static_cast<uint8_t>(c)) & 0xFF);
    }
    EXPECT_EQ(narrow, zv::Hash::CalcHash("abc"));
    EXPECT_EQ(narrow, zv::Hash::CalcHash("abcdef", 3));
    EXPECT_EQ(wide, zv::Hash::CalcHash(ZV_W("abc")));
    EXPECT_NE(zv::Hash::CalcHash("abc"), zv::Hash::CalcHash(ZV_W("abc")));
}

TEST(Hash, WideTextHashesItsLittleEndianBytes)
{
    const zv::WChar text[] = {static_cast<zv::WChar>(0x3042), 0};
    const uint8_t bytes[] = {0x42, 0x30};
    EXPECT_EQ(zv::Hash::CalcHash(bytes, 2), zv::Hash::CalcHash(text));
}

}  // namespace
