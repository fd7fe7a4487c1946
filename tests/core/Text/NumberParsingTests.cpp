#include "Text/StringTraits.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace {

using zv::NumberConversionResult;
using zv::StringTraits;
using zvtest::Lit;

constexpr NumberConversionResult kSuccess = NumberConversionResult::Success;
constexpr NumberConversionResult kArgsError = NumberConversionResult::ArgsError;
constexpr NumberConversionResult kFormatError = NumberConversionResult::FormatError;
constexpr NumberConversionResult kOverflow = NumberConversionResult::Overflow;
// Real offsets start at 0, so -1 can't be mistaken for an end position that was written.
constexpr int kNotWritten = -1;

// Empty fixture: it only carries the character type, so that each typed test runs once for every
// type in the list.
template <typename TChar>
class NumberParsingTest : public ::testing::Test
{
};

TYPED_TEST_SUITE(NumberParsingTest, zvtest::CharTypes);

// One call of ToInt32 and its outcome. A len of -1 means the text runs to its terminator. The
// value of an overflow row is a filler that is not compared.
struct Int32Case
{
    const char* text;
    int len;
    int base;
    NumberConversionResult result;
    int32_t value;
    int end;  // offset of the end position, or kNotWritten
};

TYPED_TEST(NumberParsingTest, ToInt32)
{
    // Base 0 takes the base from the prefix: "0x10" is 16, "010" is 8, and "08" fails because 8 is
    // no octal digit. A hexadecimal digit too large for the base is an error, so "12a" fails in
    // base 10, while another character just ends the number: "12x" gives 12 with end 2. Thus "x"
    // alone succeeds with 0 and end 0, but empty text, blanks or a lone sign are format errors. An
    // overflow still reports the end after the last digit.
    const Int32Case cases[] = {
        {" 42 ", -1, 0, kSuccess, 42, 3},
        {"0x10", -1, 0, kSuccess, 16, 4},
        {"010", -1, 0, kSuccess, 8, 3},
        {"017", -1, 0, kSuccess, 15, 3},
        {"0", -1, 0, kSuccess, 0, 1},
        {"0 ", -1, 0, kSuccess, 0, 1},
        {"  -0x1F", -1, 0, kSuccess, -31, 7},
        {"+7", -1, 0, kSuccess, 7, 2},
        {"0x", -1, 0, kFormatError, 0, kNotWritten},
        {"08", -1, 0, kFormatError, 0, kNotWritten},
        {"2147483647", -1, 0, kSuccess, INT32_MAX, 10},
        {"2147483648", -1, 0, kOverflow, 0, 10},
        {"-2147483648", -1, 0, kSuccess, INT32_MIN, 11},
        {"-2147483649", -1, 0, kOverflow, 0, 11},
        {"99999999999", -1, 10, kOverflow, 0, 11},
        {"4294967296", -1, 10, kOverflow, 0, 10},
        {"12a", -1, 10, kFormatError, 0, kNotWritten},
        {"12 ", -1, 10, kSuccess, 12, 2},
        {"12x", -1, 10, kSuccess, 12, 2},
        {"42abc", -1, 0, kFormatError, 0, kNotWritten},
        {"42xyz", -1, 0, kSuccess, 42, 2},
        {"x", -1, 10, kSuccess, 0, 0},
        {"", -1, 0, kFormatError, 0, kNotWritten},
        {"   ", -1, 0, kFormatError, 0, kNotWritten},
        {"-", -1, 0, kFormatError, 0, kNotWritten},
        {"12", -1, 3, kArgsError, 0, kNotWritten},
        {"12", -1, 1, kArgsError, 0, kNotWritten},
        {"12", -1, 36, kArgsError, 0, kNotWritten},
        {"12", -1, -1, kArgsError, 0, kNotWritten},
        {"ff", -1, 16, kSuccess, 255, 2},
        {"0XfF", -1, 16, kSuccess, 255, 4},
        {"0x", -1, 16, kFormatError, 0, kNotWritten},
        {"777", -1, 8, kSuccess, 511, 3},
        {"0", -1, 8, kSuccess, 0, 1},
        {"101", -1, 2, kSuccess, 5, 3},
        {"102", -1, 2, kFormatError, 0, kNotWritten},
        // The length bounds the text, also against a sign or prefix.
        {"123456", 3, 10, kSuccess, 123, 3},
        {"0x10", 2, 0, kFormatError, 0, kNotWritten},
        {"-5", 1, 10, kFormatError, 0, kNotWritten},
    };
    for (const Int32Case& c : cases) {
        // The converted string needs a name: end points into its buffer and is measured against it
        // below.
        const auto text = Lit<TypeParam>(c.text);
        const TypeParam* end = nullptr;
        // Starting from an error makes a success row fail if the call never writes the status.
        NumberConversionResult result = kArgsError;
        const int32_t value = StringTraits::ToInt32(text.c_str(), c.len, c.base, &end, &result);
        EXPECT_EQ(c.result, result) << '"' << c.text << "\" base " << c.base;
        if (c.result != kOverflow) {
            EXPECT_EQ(c.value, value) << '"' << c.text << "\" base " << c.base;
        }
        // A pointer that is still null means the parser left it alone, as expected for argument
        // and format errors. Otherwise the difference is the number of characters consumed,
        // leading blanks and sign included: "  -0x1F" gives 7.
        EXPECT_EQ(c.end, end == nullptr ? kNotWritten : end - text.c_str()) << '"' << c.text << '"';
    }
}

TYPED_TEST(NumberParsingTest, EveryWidthChecksItsOwnLimits)
{
    struct Case
    {
        const char* text;
        int width;
        bool isUnsigned;
        NumberConversionResult result;
        // Signed and unsigned results share this field as 64-bit patterns. A signed negative is
        // sign-extended, so -128 is stored as 0xFFFFFFFFFFFFFF80.
        uint64_t value;
    };
    // Each limit is paired with a value just past it. Unsigned parsing accepts a minus sign and
    // wraps within its own width, so "-1" is 255 for 8 bits and 0xFFFFFFFF for 32. A prefixed text
    // obeys the same limit: 0x10000 is 65536, one more than 16 bits hold.
    const Case cases[] = {
        {"127", 8, false, kSuccess, 127},
        {"128", 8, false, kOverflow, 0},
        {"-128", 8, false, kSuccess, static_cast<uint64_t>(-128)},
        {"-129", 8, false, kOverflow, 0},
        {"255", 8, true, kSuccess, 255},
        {"256", 8, true, kOverflow, 0},
        {"-1", 8, true, kSuccess, 255},
        {"32767", 16, false, kSuccess, 32767},
        {"-32769", 16, false, kOverflow, 0},
        {"65535", 16, true, kSuccess, 65535},
        {"0x10000", 16, true, kOverflow, 0},
        {"-1", 32, true, kSuccess, 0xFFFFFFFFu},
        {"4294967295", 32, true, kSuccess, 0xFFFFFFFFu},
        {"4294967296", 32, true, kOverflow, 0},
        {"9223372036854775807", 64, false, kSuccess, 0x7FFFFFFFFFFFFFFFull},
        {"9223372036854775808", 64, false, kOverflow, 0},
        {"-9223372036854775808", 64, false, kSuccess, 0x8000000000000000ull},
        {"18446744073709551615", 64, true, kSuccess, 0xFFFFFFFFFFFFFFFFull},
        {"18446744073709551616", 64, true, kOverflow, 0},
        {"0xFFFFFFFFFFFFFFFF", 64, true, kSuccess, 0xFFFFFFFFFFFFFFFFull},
        {"01777777777777777777777", 64, true, kSuccess, 0xFFFFFFFFFFFFFFFFull},
        {"02000000000000000000000", 64, true, kOverflow, 0},
    };
    for (const Case& c : cases) {
        const auto text = Lit<TypeParam>(c.text);
        const TypeParam* s = text.c_str();
        NumberConversionResult result = kArgsError;
        uint64_t value = 0;
        // Folds width and signedness into one key: unsigned widths are negative, so -8 selects
        // ToUInt8. The default branch takes the one key left, -64.
        switch (c.width * (c.isUnsigned ? -1 : 1)) {
        case 8:
            // The cast sign-extends the narrow result, which matches how the table stores
            // negatives.
            value = static_cast<uint64_t>(StringTraits::ToInt8(s, -1, 0, nullptr, &result));
            break;
        case -8:
            value = StringTraits::ToUInt8(s, -1, 0, nullptr, &result);
            break;
        case 16:
            value = static_cast<uint64_t>(StringTraits::ToInt16(s, -1, 0, nullptr, &result));
            break;
        case -16:
            value = StringTraits::ToUInt16(s, -1, 0, nullptr, &result);
            break;
        case 32:
            value = static_cast<uint64_t>(StringTraits::ToInt32(s, -1, 0, nullptr, &result));
            break;
        case -32:
            value = StringTraits::ToUInt32(s, -1, 0, nullptr, &result);
            break;
        case 64:
            value = static_cast<uint64_t>(StringTraits::ToInt64(s, -1, 0, nullptr, &result));
            break;
        default:
            value = StringTraits::ToUInt64(s, -1, 0, nullptr, &result);
            break;
        }
        EXPECT_EQ(c.result, result) << c.text << " width " << c.width;
        // The value is compared on success alone; overflow rows hold 0 merely to fill the field.
        if (c.result == kSuccess) {
            EXPECT_EQ(c.value, value) << c.text << " width " << c.width;
        }
    }
}

TEST(NumberParsing, NullTextAndNullOutputs)
{
    NumberConversionResult result = kSuccess;
    // A non-null start value shows that a null text leaves the end pointer untouched, rather than
    // setting it to null.
    const char* end = "sentinel";
    const char* const sentinel = end;
    EXPECT_EQ(0, StringTraits::ToInt32(static_cast<const char*>(nullptr), -1, 0, &end, &result));
    EXPECT_EQ(kArgsError, result);
    EXPECT_EQ(sentinel, end);
    // Both outputs are optional, and the number is still returned without them.
    EXPECT_EQ(42, StringTraits::ToInt32("42", -1, 0, nullptr, nullptr));
    // Starts at 7 so that the 0 expected below proves the value is written on a format error too.
    // The text "9" fails because the base is 8.
    uint64_t value = 7;
    EXPECT_EQ(kFormatError, StringTraits::StrToNumInternal("9", -1, 8, false, 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu,
                                                           nullptr, &value));
    EXPECT_EQ(0u, value);
}

TEST(NumberParsing, WideDigitsOutsideAsciiEndTheNumber)
{
    // The third unit is a digit to Unicode but not to the parser, which stops there as at any
    // foreign character. The result is 12 and the end lies two units in.
    const zv::WChar text[] = {'1', '2', 0xFF11, 0};  // a full-width digit one
    const zv::WChar* end = nullptr;
    NumberConversionResult result = kArgsError;
    EXPECT_EQ(12, StringTraits::ToInt32(text, -1, 10, &end, &result));
    EXPECT_EQ(kSuccess, result);
    EXPECT_EQ(text + 2, end);
}

// Unlike the integer rows, the value here is compared for overflows as well, and end is a real
// offset in every row.
struct DoubleCase
{
    const char* text;
    int len;
    NumberConversionResult result;
    double value;
    int end;
};

TYPED_TEST(NumberParsingTest, ToDouble)
{
    // Text without a number, empty text included, succeeds with 0.0 and end 0. In " -2.5e3x" the
    // blank, sign and exponent all count, so the end is 7. With a length of 2, "1.5" is read as
    // "1." and gives 1.0. Overflow returns HUGE_VAL with the sign of the text.
    const DoubleCase cases[] = {
        {"3.5", -1, kSuccess, 3.5, 3},
        {" -2.5e3x", -1, kSuccess, -2500.0, 7},
        {"abc", -1, kSuccess, 0.0, 0},
        {"", -1, kSuccess, 0.0, 0},
        {"1.5", 2, kSuccess, 1.0, 2},  // a range inside longer text
        {"1e999", -1, kOverflow, HUGE_VAL, 5},
        {"-1e999", -1, kOverflow, -HUGE_VAL, 6},
        // An underflow is the nearest representable value, not an overflow.
        {"1e-400", -1, kSuccess, 0.0, 6},
        {"-1e-400", -1, kSuccess, -0.0, 7},
        {"2.2250738585072014e-308", -1, kSuccess, DBL_MIN, 23},
    };
    for (const DoubleCase& c : cases) {
        const auto text = Lit<TypeParam>(c.text);
        const TypeParam* end = nullptr;
        NumberConversionResult result = kArgsError;
        const double value = StringTraits::ToDouble(text.c_str(), c.len, &end, &result);
        EXPECT_EQ(c.result, result) << c.text;
        // Negative zero compares equal to zero, so this does not check the sign of the "-1e-400"
        // result.
        EXPECT_EQ(c.value, value) << c.text;
        EXPECT_EQ(c.end, end - text.c_str()) << c.text;
    }
}

TYPED_TEST(NumberParsingTest, ToDoubleRefusesRangesOf512Characters)
{
    // Builds "1.000..." with 511 characters, the longest text accepted here. The appended zero
    // makes 512 without changing the number, so length alone causes the refusal.
    std::basic_string<TypeParam> text(511, static_cast<TypeParam>('0'));
    text[0] = '1';
    text[1] = '.';
    NumberConversionResult result = kArgsError;
    EXPECT_EQ(1.0, StringTraits::ToDouble(text.c_str(), -1, nullptr, &result));
    EXPECT_EQ(kSuccess, result);
    text += static_cast<TypeParam>('0');
    EXPECT_EQ(0.0, StringTraits::ToDouble(text.c_str(), -1, nullptr, &result));
    EXPECT_EQ(kArgsError, result);
    // The limit holds for an explicit length as well as for one measured up to the terminator.
    EXPECT_EQ(0.0, StringTraits::ToDouble(text.c_str(), 512, nullptr, &result));
    EXPECT_EQ(kArgsError, result);
    EXPECT_EQ(0.0, StringTraits::ToDouble(static_cast<const TypeParam*>(nullptr), -1, nullptr, &result));
    EXPECT_EQ(kArgsError, result);
}

TEST(NumberParsing, ToDoubleKeepsDenormals)
{
    NumberConversionResult result = kArgsError;
    // 1e-310 lies below DBL_MIN, about 2.2e-308, so it has no normal representation. The parse
    // must still count as a success, with a result from zero up to but not including DBL_MIN.
    const double value = StringTraits::ToDouble("1e-310", -1, nullptr, &result);
    EXPECT_EQ(kSuccess, result);
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, DBL_MIN);
}

}  // namespace
