/*
 * Runs zv::EncodingConverter through sequences of Convert calls and compares the bytes and counts
 * of each call. The Shift_JIS fixture keeps one converter for a whole test, so a lead byte given
 * in one call waits for the next and the order of the calls matters. The remaining tests set up
 * their own converter for unset encodings, null termination and a single-byte code page.
 */
#include "EncodingTestSupport.h"

#include "Text/EncodingConverter.h"
#include "Text/Win32CodePageEncoding.h"

#include <string>

using namespace zvtest;

namespace {

// Takes GetSize() bytes only, so a terminator lying behind the reported size is not part of a
// comparison.
Bytes ToBytes(const zv::ByteBuffer& buffer)
{
    return Bytes(buffer.GetConstData(), buffer.GetConstData() + buffer.GetSize());
}

class ShiftJISToUTF8Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mConverter.SetSourceEncoding(zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS));
        mConverter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
    }

    Bytes Convert(const Bytes& bytes)
    {
        return ToBytes(mConverter.Convert(bytes.data(), static_cast<int>(bytes.size())));
    }

    zv::EncodingConverter mConverter;
};

TEST_F(ShiftJISToUTF8Test, LeadByteJoinsTheNextBuffer)
{
    EXPECT_EQ(Convert({0x82}), Bytes());
    EXPECT_EQ(Convert({0xA0}), Bytes({0xE3, 0x81, 0x82}));
    // The result describes the latest call alone: three bytes written and one character, although
    // its first byte came with the call before.
    EXPECT_EQ(mConverter.GetLastResult().BytesUsed, 3);
    EXPECT_EQ(mConverter.GetLastResult().CharsUsed, 1);
}

TEST_F(ShiftJISToUTF8Test, FedOneByteAtATimeGivesTheWholeConversion)
{
    // "日本語テキスト, ｱ" in Shift_JIS.
    const Bytes text = {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x83, 0x65, 0x83, 0x4C, 0x83,
                        0x58, 0x83, 0x67, 0x2C, 0x20, 0xB1, 0x00, 0x41};
    // The seven two-byte characters give 21 bytes and 0xB1 gives EF BD B1. The NUL is data here,
    // because the length is passed explicitly.
    const Bytes expected = {0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC, 0xE8, 0xAA, 0x9E, 0xE3, 0x83, 0x86, 0xE3,
                            0x82, 0xAD, 0xE3, 0x82, 0xB9, 0xE3, 0x83, 0x88, 0x2C, 0x20, 0xEF, 0xBD, 0xB1,
                            0x00, 0x41};
    Bytes joined;
    for (uint8_t b : text) {
        const Bytes piece = Convert({b});
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, expected);
    // The same converter is used again, which also shows that the loop left no byte pending.
    EXPECT_EQ(Convert(text), expected);
}

TEST_F(ShiftJISToUTF8Test, ChangingAnEncodingDiscardsThePendingLeadByte)
{
    EXPECT_EQ(Convert({0x82}), Bytes());
    // Setting even the same encoding drops the kept 0x82. Otherwise 0x41 would be taken as its
    // trail byte and not come out as A.
    mConverter.SetSourceEncoding(zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS));
    EXPECT_EQ(Convert({0x41}), Bytes({0x41}));
}

TEST_F(ShiftJISToUTF8Test, EmptyInputAndErrors)
{
    zv::EncodingConversionResult result;
    // A value other than zero, so that a result the call does not write would be noticed.
    result.BytesUsed = 7;
    EXPECT_EQ(mConverter.Convert(nullptr, 0, &result).GetSize(), 0u);
    EXPECT_EQ(result.BytesUsed, 0);
    EXPECT_EQ(result.CharsUsed, 0);
    // 0xFF cannot be a trail byte in Shift_JIS.
    const uint8_t broken[] = {0x82, 0xFF};
    EXPECT_THROW(mConverter.Convert(broken, 2), zv::EncodingException);
    EXPECT_THROW(mConverter.Convert(nullptr, 1), zv::ArgumentException);
}

TEST(EncodingConverterTest, MissingEncodingsAreNamedDestinationFirst)
{
    zv::EncodingConverter converter;
    const uint8_t text[] = {0x41};
    try {
        converter.Convert(text, 1);
        ADD_FAILURE();
    } catch (const zv::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.GetMessage()).find("DestinationEncoding is not set."), std::string::npos);
    }
    converter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
    try {
        converter.Convert(text, 1);
        ADD_FAILURE();
    } catch (const zv::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.GetMessage()).find("SourceEncoding is not set."), std::string::npos);
    }
}

TEST(EncodingConverterTest, NullTerminatedOutputHasZerosBehindTheText)
{
    zv::EncodingConverter converter;
    converter.SetSourceEncoding(zv::Encoding::GetSystemMultiByteEncoding());
    converter.SetDestinationEncoding(zv::Encoding::GetUTF16Encoding());
    zv::EncodingConversionOptions options;
    options.NullTerminated = true;
    converter.SetConversionOptions(options);
    const zv::ByteBuffer& out = converter.Convert("abc", 3);
    // The size leaves out the terminator; the comparison below reads two bytes further to see the
    // zeros.
    ASSERT_EQ(out.GetSize(), 6u);
    const uint8_t* data = out.GetConstData();
    EXPECT_EQ(Bytes(data, data + 8), Bytes({'a', 0, 'b', 0, 'c', 0, 0, 0}));
}

// A single-byte code page's decoder cannot keep anything, so the converter
// takes its one-step path.
TEST(EncodingConverterTest, OneStepPathForDecodersThatCannotRemain)
{
    // Declared before the converter, which gets its address, so that it is destroyed after it.
    zv::Win32CodePageEncoding latin(1252);
    zv::EncodingConverter converter;
    converter.SetSourceEncoding(&latin);
    converter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
    const uint8_t text[] = {0x41, 0xE9, 0x80};
    zv::EncodingConversionResult result;
    // In code page 1252 0x80 is the euro sign U+20AC, which takes three bytes in UTF-8.
    EXPECT_EQ(ToBytes(converter.Convert(text, 3, &result)), Bytes({0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
    EXPECT_EQ(result.CharsUsed, 3);
    EXPECT_FALSE(result.UsedDefaultChar);

    converter.SetSourceEncoding(zv::Encoding::GetUTF8Encoding());
    converter.SetDestinationEncoding(&latin);
    const uint8_t hiragana[] = {0xE3, 0x81, 0x82};
    EXPECT_EQ(ToBytes(converter.Convert(hiragana, 3, &result)), Bytes({'?'}));
    EXPECT_TRUE(result.UsedDefaultChar);
}

}  // namespace
