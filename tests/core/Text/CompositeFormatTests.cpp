/*
 * Tests String::Format, whose items have the shape {index,width:letter precision}, first against
 * written-out results and then against the stream-based Formatter. The first tables fix the layout
 * rules and the malformed strings that must throw. The comparison tests send one value through
 * both paths and accept either equal text or InvalidFormatException from both. Their values come
 * from fixed lists and a generator with a fixed seed, so each run checks the same numbers.
 */
#include "Base/Exception.h"
#include "Text/Formatter.h"
#include "Text/GenericString.h"
#include "Text/Locale.h"
#include "Text/StringRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The formatted text is produced while the table is being built, so a throw from one entry ends
// the test before any comparison.
struct FormatCase
{
    std::string expected;
    zv::String actual;
};

TEST(CompositeFormatTest, Items)
{
    const zv::String name("abc");
    // Width is a minimum: 4 pads 7 on the left, -4 on the right, and 2 leaves "abc" uncut.
    // Precision is applied before width, so -7 under {0,6:D3} becomes -007 and then gains two
    // spaces. A precision without a letter adds no zeros ({0:5} gives 12), and bool and zv::String
    // values print the same whatever letters they are given.
    const FormatCase cases[] = {
        {"1-a", zv::String::Format("{0}-{1}", 1, "a")},
        {"{5}", zv::String::Format("{{{0}}}", 5)},
        {"b a b", zv::String::Format("{1} {0} {1}", "a", "b")},
        {"   7", zv::String::Format("{0,4}", 7)},
        {"7   |", zv::String::Format("{0,-4}|", 7)},
        {"[  abc]", zv::String::Format("[{0 , 5 }]", name)},
        {"abcdef", zv::String::Format("{0,2}def", zv::StringRef(name))},
        {"007", zv::String::Format("{0:D3}", 7)},
        // The sign comes before the zeros.
        {"-007", zv::String::Format("{0:D3}", -7)},
        {"-7", zv::String::Format("{0:d}", -7)},
        {"  -007|-00042", zv::String::Format("{0,6:D3}|{1:d5}", -7, -42)},
        {"FF", zv::String::Format("{0:X}", 255)},
        {"00ff", zv::String::Format("{0:x4}", 255)},
        {"ffffffff", zv::String::Format("{0:x}", -1)},
        {"12", zv::String::Format("{0:5}", 12)},
        {"59.5 60 0.333333", zv::String::Format("{0} {1} {2}", 59.5f, 60.0f, 1.0f / 3.0f)},
        {"1.50", zv::String::Format("{0:F2}", 1.5f)},
        {"1.5", zv::String::Format("{0:f1}", 1.5)},
        {"1.260000e+02 1.3E+02", zv::String::Format("{0:e} {1:E1}", 126.0f, 126.0f)},
        {"True False", zv::String::Format("{0} {1:X9}", true, false)},
        {" True", zv::String::Format("{0,5}", true)},
        {"a}b{", zv::String::Format("a}}b{{")},
        {"}", zv::String::Format("}}")},
        {"", zv::String::Format("")},
        {"abc", zv::String::Format("{0:Q7}", name)},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(std::string(c.actual.c_str()), c.expected);
    }
}

TEST(CompositeFormatTest, MalformedItemsThrow)
{
    // Each string is formatted with the single argument 7, so 0 is the only valid index. The long
    // digit runs check that an index, width or precision too big for an int throws instead of
    // wrapping round to a usable number.
    const char* formats[] = {
        "{1}",      // index not below the argument count
        "{0",       // ends after the index
        "}",        // single closing brace
        "a}b",      //
        "{a}",      // no digit
        "{",        // ends with an opening brace
        "x{",       //
        "{}",       //
        "{0,}",     // no width digits
        "{0,-}",    //
        "{0,",      //
        "{0,-",     //
        "{0,4",     //
        "{0:D3",    // no closing brace after the format
        "{0 x}",    // junk after the index
        "{0,4 x}",  // junk after the width
        "{99999999999}",
        "{0,99999999999}",
        "{0:DD}",   // more than one letter
        "{0:D99999999999}",
        "{0:D100}", // wider than the number buffer
        "{-1}",
    };
    for (const char* format : formats) {
        EXPECT_THROW(zv::String::Format(format, 7), zv::InvalidFormatException) << format;
    }
    // A string literal with the letter x throws, whereas the zv::String given Q7 in Items prints
    // unchanged.
    EXPECT_THROW(zv::String::Format("{0:x}", "text"), zv::InvalidFormatException);
    // With no arguments even index 0 is out of range.
    EXPECT_THROW(zv::String::Format("{0}"), zv::InvalidFormatException);
}

// The composite format writes numbers without a stream; the formatters
// still write them through one. Both must give the same text, or both fail.
template <typename T>
std::string Streamed(const char* letters, const char* precision, T value)
{
    // The C locale keeps the decimal point the same on every machine. The text is copied into the
    // std::string before the temporary that c_str() points into is destroyed.
    return zv::detail::Formatter<char, T>::Format(zv::Locale::GetC(), zv::StringRef(letters),
                                                  zv::StringRef(precision), value)
        .c_str();
}

// Joins the parts into one item: "D" and "3" give {0:D3}, and two empty strings give {0:}, so an
// empty format after the colon is covered too. The stream runs first, and its outcome decides
// whether text or a throw is expected.
template <typename T>
void ExpectSameAsStream(const char* letters, const char* precision, T value)
{
    const std::string format = std::string("{0:") + letters + precision + "}";
    std::string expected;
    bool expectedThrows = false;
    try {
        // Only InvalidFormatException counts as a refusal; any other exception leaves the helper
        // and fails the test.
        expected = Streamed(letters, precision, value);
    } catch (const zv::InvalidFormatException&) {
        expectedThrows = true;
    }
    if (expectedThrows) {
        EXPECT_THROW(zv::String::Format(format.c_str(), value), zv::InvalidFormatException) << format;
    } else {
        EXPECT_EQ(expected, zv::String::Format(format.c_str(), value).c_str()) << format << " of " << value;
    }
}

TEST(CompositeFormatTest, NumbersMatchTheStreamFormatters)
{
    // The grid deliberately pairs letters with types they do not suit, such as x with a float. No
    // result is written down for those; the two paths only have to agree.
    const char* const letters[] = {"", "x", "X", "d", "D", "f", "F", "e", "E", "G"};
    const char* const precisions[] = {"", "0", "3", "12", "60"};
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int, so
    // negating that literal would not give an int.
    const int ints[] = {0, 7, -7, 255, -2147483647 - 1, 2147483647};
    const float floats[] = {0.0f, -0.0f, 1.5f, -2.25f, 3.14159f, 1e-7f, 1e20f, -3.4e38f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (const char* letter : letters) {
        for (const char* precision : precisions) {
            for (int value : ints) {
                ExpectSameAsStream(letter, precision, value);
            }
            for (float value : floats) {
                ExpectSameAsStream(letter, precision, value);
            }
        }
    }
}

// Fixed notation and integers are written without printf: across
// magnitudes, at the rounding boundaries, ties, subnormals and the edge of
// what the direct path takes, the text is the stream's.
TEST(CompositeFormatTest, DirectlyWrittenNumbersMatchTheStreamFormatters)
{
    // 0.125 and 0.375 are exact ties at two decimals. 1e-45f is the smallest subnormal, 16777217
    // has no float of its own and becomes 16777216, and 2147483520 is the last float below
    // 2147483648, which is 2 to the power 31.
    std::vector<float> floats = {0.125f,      0.375f,       2.5f,          0.5f,           1.5f,
                                 1e-10f,      -1e-10f,      0.005f,        -0.005f,        0.995f,
                                 9.995f,      99.5f,        1e-45f,        1.17549435e-38f, 16777216.0f,
                                 16777217.0f, 2147483520.0f, 2147483648.0f, -2147483520.0f, 123456.789f};
    uint32_t state = 99;
    for (int i = 0; i < 400; ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same with every
        // compiler.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so dividing by 2 to the power 24 gives a value
        // from 0 up to, but not including, 1.
        const float unit = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        state = state * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so the power of ten runs from -5 to 10.
        const float magnitude = std::pow(10.0f, static_cast<float>(static_cast<int>(state >> 28)) - 5.0f);
        floats.push_back((i % 2 == 0 ? 1.0f : -1.0f) * unit * magnitude);
        // Values with few binary digits land on decimal ties.
        floats.push_back(static_cast<float>(static_cast<int>(state >> 20) - 2048) / 64.0f);
    }
    const char* const precisions[] = {"", "0", "1", "2", "4", "9", "10"};
    for (const char* letter : {"f", "F"}) {
        for (const char* precision : precisions) {
            for (float value : floats) {
                ExpectSameAsStream(letter, precision, value);
            }
        }
    }
    const int ints[] = {1, -1, 9, 10, -10, 99, 100, 65535, -65536, 1000000000, -1000000000, 2147483647,
                        -2147483647 - 1};
    for (const char* letter : {"", "d", "D", "x", "X", "f"}) {
        // The largest int has ten digits, so precisions 11 and 63 make D add zeros to every value
        // in the list.
        for (const char* precision : {"", "0", "1", "8", "11", "63"}) {
            for (int value : ints) {
                ExpectSameAsStream(letter, precision, value);
            }
        }
    }
}

TEST(CompositeFormatTest, LongResultsGrowPastTheFirstBuffer)
{
    // The result has 300 + 1 + 400 + 1 + 300 = 1002 characters. Repeating the piece after the wide
    // item shows that the text written before the buffer grew is still in place and that writing
    // goes on at the right position.
    const std::string piece(300, 'a');
    const zv::String text = zv::String::Format("{0}|{1,400}|{0}", piece.c_str(), 5);
    EXPECT_EQ(std::string(text.c_str()), piece + "|" + std::string(399, ' ') + "5|" + piece);
}

}  // namespace
