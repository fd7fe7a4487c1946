/*
 * Drives the string builder with one-byte and wider character units, reading the content back
 * after each group of edits. Capacity is counted in bytes and length in units, so the growth test
 * derives its unit counts from the unit size. Replace is checked for moving the tail and for
 * leaving the text as it was when it refuses a range.
 */
#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "Text/GenericStringBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies by the reported length instead of up to a terminator, so a wrong length shows up in the
// comparison.
template <typename TChar>
std::basic_string<TChar> TextOf(const zv::GenericStringBuilder<TChar>& builder)
{
    return std::basic_string<TChar>(builder.c_str(), builder.c_str() + builder.GetLength());
}

template <typename TChar>
class StringBuilderTest : public ::testing::Test
{
};

using UnitTypes = ::testing::Types<char, zv::WChar, char32_t>;
TYPED_TEST_SUITE(StringBuilderTest, UnitTypes);

TYPED_TEST(StringBuilderTest, GrowsByAtLeastDoubling)
{
    zv::GenericStringBuilder<TypeParam> builder;
    EXPECT_EQ(builder.GetCapacity(), 512u);
    // 600 bytes whatever the unit size, such as 150 units of four bytes. That passes the initial
    // 512 once, and doubling to 1024 is enough.
    const int units = static_cast<int>(600 / sizeof(TypeParam));
    for (int i = 0; i < units; ++i) {
        builder.Append(static_cast<TypeParam>('a' + i % 26));
    }
    EXPECT_EQ(builder.GetCapacity(), 1024u);
    EXPECT_EQ(builder.GetLength(), units);
    EXPECT_EQ(builder.c_str()[units - 1], static_cast<TypeParam>('a' + (units - 1) % 26));

    zv::GenericStringBuilder<TypeParam> big;
    const std::basic_string<TypeParam> block(2000 / sizeof(TypeParam), static_cast<TypeParam>('x'));
    big.Append(block.c_str(), static_cast<int>(block.size()));
    // 2000 bytes don't fit in a doubled 1024, so the buffer grows to the old 512 plus the 2000
    // appended.
    EXPECT_EQ(big.GetCapacity(), 2512u);
    EXPECT_EQ(TextOf(big), block);
    big.Clear();
    EXPECT_EQ(big.GetLength(), 0);
    // Clearing drops the text but keeps the memory for reuse.
    EXPECT_EQ(big.GetCapacity(), 2512u);
}

TYPED_TEST(StringBuilderTest, ReplaceMovesTheRest)
{
    using T = TypeParam;
    const T abcd[] = {'a', 'b', 'c', 'd', 0};
    const T xyz[] = {'x', 'y', 'z', 0};
    const T q[] = {'q', 0};
    zv::GenericStringBuilder<T> builder;
    builder.Append(abcd, -1);
    // Takes out "bc" and puts in three units, so "d" has to move from index 3 to 4.
    builder.Replace(1, 2, xyz, 3);
    EXPECT_EQ(TextOf(builder), std::basic_string<T>({'a', 'x', 'y', 'z', 'd'}));
    builder.Replace(0, 5, q, 1);
    EXPECT_EQ(TextOf(builder), std::basic_string<T>({'q'}));
    // A start equal to the length with nothing to remove inserts at the end.
    builder.Replace(1, 0, abcd, 4);
    builder.Append(static_cast<T>('!'), 2);
    EXPECT_EQ(TextOf(builder), std::basic_string<T>({'q', 'a', 'b', 'c', 'd', '!', '!'}));
}

TYPED_TEST(StringBuilderTest, ReplaceRefusesARangeOutsideTheText)
{
    using T = TypeParam;
    const T abcd[] = {'a', 'b', 'c', 'd', 0};
    zv::GenericStringBuilder<T> builder;
    builder.Append(abcd, -1);
    // The ranges fail in different ways: {3, 2} ends at 5 in a text of 4, {5, 0} starts past the
    // end although it removes nothing, and {1, 0x7FFFFFFF} would overflow an int if start and
    // length were added. The last row has a valid range but a null string with a positive length.
    const struct
    {
        int start, length, strLength;
        const T* str;
    } cases[] = {
        {-1, 1, 1, abcd}, {0, -1, 1, abcd}, {3, 2, 1, abcd}, {5, 0, 1, abcd},
        {1, 0x7FFFFFFF, 1, abcd}, {0x7FFFFFFF, 1, 1, abcd}, {0, 1, 2, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(builder.Replace(c.start, c.length, c.str, c.strLength), zv::ArgumentException)
            << c.start << "+" << c.length;
        // The same builder serves all rows, so a refused call must leave the text unchanged.
        EXPECT_EQ(TextOf(builder), std::basic_string<T>(abcd));
    }
    // Start 4 is the last valid position, and -1 measures the inserted string up to its
    // terminator.
    builder.Replace(4, 0, abcd, -1);
    EXPECT_EQ(TextOf(builder), std::basic_string<T>({'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'}));
}

TEST(StringBuilderTest, RawBytesAndToString)
{
    zv::StringBuilder builder;
    builder.Append("ab", 2);
    builder.Append(static_cast<const void*>("cd"), 2);
    builder.Append(zv::ByteBuffer("ef"));
    EXPECT_EQ(builder.ToString(), "abcdef");
    zv::StringBuilderW wide;
    wide.Append(ZV_W("w\u00E9"), -1);
    EXPECT_EQ(wide.ToString(), ZV_W("w\u00E9"));
}

}  // namespace
