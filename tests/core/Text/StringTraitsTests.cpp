/*
 * Checks the static text routines that work on raw character pointers, with lengths passed beside
 * them or measured from the terminator. Many tests are tables of narrow text: each row is
 * converted to the character type under test, passed to the routine and compared with the row's
 * expected result. An argument of -1 generally means "up to the terminator" or "no limit", and the
 * tables mix it with explicit bounds. The untyped tests cover what depends on a particular
 * character type or on the locale, such as signedness and formatting. One of them changes the
 * process-wide numeric locale and must restore it for the tests that follow.
 */
#include "Base/Exception.h"
#include "Text/GenericString.h"
#include "Text/GenericStringArray.h"
#include "Text/StringTraits.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using zv::CaseSensitivity;
using zv::StringTraits;
using zvtest::Lit;

constexpr CaseSensitivity kSensitive = CaseSensitivity::CaseSensitive;
constexpr CaseSensitivity kInsensitive = CaseSensitivity::CaseInsensitive;

// Reduces a comparison result to -1, 0 or 1 by subtracting two truth values: 5 gives 1 - 0 = 1 and
// -5 gives 0 - 1 = -1. The table can then state an order without fixing the size of the
// difference.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

template <typename TChar>
class StringTraitsTest : public ::testing::Test
{
protected:
    using Text = std::basic_string<TChar>;
    static Text L(const char* text) { return Lit<TChar>(text); }
};

TYPED_TEST_SUITE(StringTraitsTest, zvtest::CharTypes);

TYPED_TEST(StringTraitsTest, CompareHonoursCountAndCase)
{
    struct Case
    {
        const char* str1;
        const char* str2;
        int count;
        CaseSensitivity cs;
        int sign;
    };
    // The count is an upper limit, not a promise that so many characters exist. With 3, "ab" ends
    // first and sorts below "abc"; with 10, two equal texts still stop at their terminators. In
    // the case-sensitive row "ABC" sorts first because 'A' is 65 and 'a' is 97.
    const Case cases[] = {
        {"abc", "abd", 2, kSensitive, 0},   {"abc", "abd", -1, kSensitive, -1}, {"abd", "abc", -1, kSensitive, 1},
        {"ab", "abc", -1, kSensitive, -1},  {"abc", "ab", -1, kSensitive, 1},   {"ab", "abc", 2, kSensitive, 0},
        {"ab", "abc", 3, kSensitive, -1},   {"ABC", "abc", -1, kInsensitive, 0}, {"ABC", "abc", -1, kSensitive, -1},
        {"", "", -1, kSensitive, 0},        {"abc", "abc", 10, kSensitive, 0},
    };
    for (const auto& c : cases) {
        const auto s1 = this->L(c.str1);
        const auto s2 = this->L(c.str2);
        EXPECT_EQ(c.sign, Sign(StringTraits::Compare(s1.c_str(), s2.c_str(), c.count, c.cs)))
            << c.str1 << " / " << c.str2 << " count " << c.count;
    }
    const auto ab = this->L("ab");
    const auto abc = this->L("abc");
    // Here each text has its own length, followed by the common count. The result is checked
    // without Sign, so this call has to return exactly -1.
    EXPECT_EQ(-1, StringTraits::Compare(ab.c_str(), -1, abc.c_str(), -1, -1, kSensitive));
    // Explicit lengths: ranges inside longer text.
    EXPECT_EQ(0, StringTraits::Compare(abc.c_str(), 2, ab.c_str(), 2, -1, kSensitive));
    const TypeParam* null = nullptr;
    // Null equals null and sorts below text, so comparing does not need a null check by the
    // caller.
    EXPECT_EQ(0, StringTraits::Compare(null, null, -1, kSensitive));
    EXPECT_EQ(1, StringTraits::Compare(ab.c_str(), null, -1, kSensitive));
    EXPECT_EQ(-1, StringTraits::Compare(null, ab.c_str(), -1, kSensitive));
}

TEST(StringTraits, NarrowCharactersCompareSignedAndWideOnesUnsigned)
{
    // As a signed 8-bit value 0xE9 is 233 - 256 = -23, below 'a' at 97. The wide character keeps
    // the value 233 and sorts above it.
    EXPECT_LT(StringTraits::Compare('\xE9', 'a', kSensitive), 0);
    EXPECT_GT(StringTraits::Compare(static_cast<zv::WChar>(0xE9), static_cast<zv::WChar>('a'), kSensitive), 0);
    // Read as a signed 16-bit number, 0xFFFF would be -1 and sort below 1.
    EXPECT_GT(StringTraits::Compare(static_cast<zv::WChar>(0xFFFF), static_cast<zv::WChar>(1), kSensitive), 0);
    EXPECT_EQ(0, StringTraits::Compare('q', 'Q', kInsensitive));
}

TYPED_TEST(StringTraitsTest, CaseFoldingTouchesOnlyAsciiLetters)
{
    EXPECT_EQ(static_cast<TypeParam>('A'), StringTraits::ToUpper(static_cast<TypeParam>('a')));
    EXPECT_EQ(static_cast<TypeParam>('['), StringTraits::ToUpper(static_cast<TypeParam>('[')));
    // In Latin-1 this code is a lowercase letter with an uppercase form, yet it must come back
    // unchanged because folding stops at ASCII.
    EXPECT_EQ(static_cast<TypeParam>(0xE9), StringTraits::ToUpper(static_cast<TypeParam>(0xE9)));
    const auto mixed = this->L("Hello");
    const auto upper = this->L("hELLO");
    const auto longer = this->L("hELLO!");
    EXPECT_EQ(0, StringTraits::StrICmp(mixed.c_str(), upper.c_str()));
    EXPECT_NE(0, StringTraits::StrICmp(mixed.c_str(), longer.c_str()));
    EXPECT_EQ(0, StringTraits::StrNICmp(mixed.c_str(), longer.c_str(), 5));
    // The sixth position compares the terminator of "Hello" with '!', so one more character turns
    // the match into a difference.
    EXPECT_NE(0, StringTraits::StrNICmp(mixed.c_str(), longer.c_str(), 6));
    EXPECT_NE(0, StringTraits::StrNCmp(mixed.c_str(), upper.c_str(), 5));
}

TYPED_TEST(StringTraitsTest, IsSpaceKnowsOnlyTheSixAsciiSpaces)
{
    for (char ch : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        EXPECT_TRUE(StringTraits::IsSpace(static_cast<TypeParam>(ch))) << ch;
    }
    // 0x85 and 0xA0 count as spaces in Unicode but not here. Where char is signed they turn
    // negative after the cast, so an implementation that indexed a table with the raw value would
    // read outside it.
    for (int ch : {0, int('a'), 0x1C, 0x85, 0xA0}) {
        EXPECT_FALSE(StringTraits::IsSpace(static_cast<TypeParam>(ch))) << ch;
    }
}

TEST(StringTraits, WideIsSpaceIgnoresUnicodeSpaces)
{
    // These are the ideographic space and the line separator, both of which Unicode classifies as
    // white space.
    EXPECT_FALSE(StringTraits::IsSpace(static_cast<zv::WChar>(0x3000)));
    EXPECT_FALSE(StringTraits::IsSpace(static_cast<zv::WChar>(0x2028)));
}

TYPED_TEST(StringTraitsTest, StartsWithAndEndsWith)
{
    struct Case
    {
        const char* text;
        const char* part;
        CaseSensitivity cs;
        bool starts;
        bool ends;
    };
    // Both answers are checked for each row. An empty part matches at either end, and a part
    // longer than the text matches at neither.
    const Case cases[] = {
        {"abc", "ab", kSensitive, true, false},
        {"ab", "abc", kSensitive, false, false},
        {"file.TXT", ".txt", kInsensitive, false, true},
        {"file.TXT", ".txt", kSensitive, false, false},
        {"FILE.txt", "file", kInsensitive, true, false},
        {"abc", "", kSensitive, true, true},
        {"abc", "abc", kSensitive, true, true},
    };
    for (const auto& c : cases) {
        const auto text = this->L(c.text);
        const auto part = this->L(c.part);
        EXPECT_EQ(c.starts, StringTraits::StartsWith(text.c_str(), -1, part.c_str(), -1, c.cs)) << c.text;
        EXPECT_EQ(c.ends, StringTraits::EndsWith(text.c_str(), -1, part.c_str(), -1, c.cs)) << c.text;
    }
}

TYPED_TEST(StringTraitsTest, IndexOfFindsTheFirstMatchFromStart)
{
    struct Case
    {
        const char* text;
        const char* needle;
        int start;
        CaseSensitivity cs;
        int expected;
    };
    // The start index is inclusive: 'l' from 3 is found at 3, while "lo" from 4 is missed because
    // only "o" remains. A start equal to the length is valid and finds nothing, and an empty
    // needle gives -1 even from 0.
    const Case cases[] = {
        {"Hello", "hello", 0, kInsensitive, 0}, {"Hello", "hello", 0, kSensitive, -1}, {"hello", "lo", 0, kSensitive, 3},
        {"hello", "lo", 4, kSensitive, -1},     {"hello", "l", 3, kSensitive, 3},      {"hello", "", 0, kSensitive, -1},
        {"hello", "o", 5, kSensitive, -1},      {"", "a", 0, kSensitive, -1},          {"abab", "BA", 0, kInsensitive, 1},
        {"hello", "hello!", 0, kSensitive, -1},
    };
    for (const auto& c : cases) {
        const auto text = this->L(c.text);
        const auto needle = this->L(c.needle);
        EXPECT_EQ(c.expected, StringTraits::IndexOf(text.c_str(), -1, needle.c_str(), -1, c.start, c.cs))
            << c.text << " / " << c.needle << " from " << c.start;
    }
    const TypeParam* null = nullptr;
    const auto text = this->L("abc");
    // Unlike Compare, a search treats null on either side as an error.
    EXPECT_THROW(StringTraits::IndexOf(null, -1, text.c_str(), -1, 0, kSensitive), zv::ArgumentException);
    EXPECT_THROW(StringTraits::IndexOf(text.c_str(), -1, null, -1, 0, kSensitive), zv::ArgumentException);
}

TYPED_TEST(StringTraitsTest, IndexOfStaysInsideTheGivenRange)
{
    const auto text = this->L("abcdef");
    const auto needle = this->L("cd");
    // A length of 3 exposes only "abc". The needle would need index 3 as well, so the match
    // appears only once the length is 4.
    EXPECT_EQ(-1, StringTraits::IndexOf(text.c_str(), 3, needle.c_str(), -1, 0, kSensitive));
    EXPECT_EQ(2, StringTraits::IndexOf(text.c_str(), 4, needle.c_str(), -1, 0, kSensitive));
}

TYPED_TEST(StringTraitsTest, LastIndexOfSearchesBackwardsInItsWindow)
{
    struct Case
    {
        const char* text;
        const char* needle;
        int start;
        int count;
        int expected;
    };
    // The start is the last index that a match may touch, with -1 meaning the end of the text, and
    // the count is the width of the window going back from there. A match must fit inside it
    // entirely: for "hello" with start 4 and count 2 the window is indexes 3 and 4, so "el" at 1
    // is missed. An empty needle is found at the start position, which differs from IndexOf.
    const Case cases[] = {
        {"hello", "l", -1, -1, 3}, {"hello", "l", 2, -1, 2},  {"hello", "l", 1, -1, -1}, {"hello", "lo", -1, 2, 3},
        {"hello", "el", 4, 2, -1}, {"hello", "he", 4, -1, 0}, {"hello", "", 3, 1, 3},    {"", "a", -1, -1, -1},
        {"", "", 0, -1, 0},        {"abab", "ab", -1, -1, 2},
    };
    for (const auto& c : cases) {
        const auto text = this->L(c.text);
        const auto needle = this->L(c.needle);
        EXPECT_EQ(c.expected,
                  StringTraits::LastIndexOf(text.c_str(), -1, needle.c_str(), -1, c.start, c.count, kSensitive))
            << c.text << " / " << c.needle << " from " << c.start << " count " << c.count;
    }
    const auto text = this->L("HeLLo");
    const auto needle = this->L("l");
    EXPECT_EQ(3, StringTraits::LastIndexOf(text.c_str(), -1, needle.c_str(), -1, -1, -1, kInsensitive));
}

TYPED_TEST(StringTraitsTest, CountStringCountsNonOverlappingOccurrences)
{
    const auto text = this->L("aaaa");
    const auto needle = this->L("aa");
    const auto none = this->L("b");
    // Counting resumes after each match, so "aaaa" has matches at 0 and 2. Overlapping matches
    // would give 3.
    EXPECT_EQ(2, StringTraits::CountString(text.c_str(), -1, needle.c_str(), -1, kSensitive));
    EXPECT_EQ(0, StringTraits::CountString(text.c_str(), -1, none.c_str(), -1, kSensitive));
    const auto upper = this->L("AA");
    EXPECT_EQ(2, StringTraits::CountString(text.c_str(), -1, upper.c_str(), -1, kInsensitive));
}

TYPED_TEST(StringTraitsTest, MatchTakesStarAndQuestionMark)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The pattern must cover the whole text, which is why "*.png" rejects "a.pngx". A star may
    // stand for nothing, a question mark needs exactly one character, and letters are compared
    // with case.
    const Case cases[] = {
        {"*.png", "a.png", true}, {"*.png", "a.pngx", false}, {"a?c", "ac", false}, {"a?c", "abc", true},
        {"", "", true},           {"", "a", false},            {"*", "", true},     {"a*b*c", "aXXbYc", true},
        {"a*b", "a.PNG", false},  {"*a", "bbba", true},        {"?", "", false},    {"ab", "Ab", false},
    };
    for (const auto& c : cases) {
        const auto pattern = this->L(c.pattern);
        const auto text = this->L(c.text);
        EXPECT_EQ(c.matches, StringTraits::Match(pattern.c_str(), text.c_str())) << c.pattern << " / " << c.text;
    }
}

TYPED_TEST(StringTraitsTest, MatchCopesWithManyStars)
{
    // Plain recursion would need exponential time here.
    const auto pattern = this->L("*a*a*a*a*a*a*a*a*a*a*a*a*b");
    // The text contains no 'b', so the match must fail, but every star can be stretched in many
    // ways before that is settled.
    const auto text = typename TestFixture::Text(300, static_cast<TypeParam>('a'));
    EXPECT_FALSE(StringTraits::Match(pattern.c_str(), text.c_str()));
}

TYPED_TEST(StringTraitsTest, PiecesAreClamped)
{
    const auto hello = this->L("hello");
    // The pointer refers to the local string above, which has to stay alive for all the calls
    // below.
    const TypeParam* text = hello.c_str();
    EXPECT_EQ(this->L("he"), StringTraits::Left(text, 2).c_str());
    // For Left and Right a negative count gives an empty result, whereas Mid reads a count of -1
    // as the rest of the text.
    EXPECT_EQ(this->L(""), StringTraits::Left(text, -1).c_str());
    EXPECT_EQ(this->L("hello"), StringTraits::Left(text, 10).c_str());
    EXPECT_EQ(this->L("lo"), StringTraits::Right(text, 2).c_str());
    EXPECT_EQ(this->L("hello"), StringTraits::Right(text, 10).c_str());
    EXPECT_EQ(this->L(""), StringTraits::Right(text, -3).c_str());
    EXPECT_EQ(this->L("ell"), StringTraits::Mid(text, 1, 3).c_str());
    EXPECT_EQ(this->L("lo"), StringTraits::Mid(text, 3, -1).c_str());
    // The start is moved up to 0 and the count is kept whole, giving "hel". Taking the two missing
    // positions off the count would leave only "h".
    EXPECT_EQ(this->L("hel"), StringTraits::Mid(text, -2, 3).c_str());
    EXPECT_EQ(this->L("llo"), StringTraits::Mid(text, 2, 100).c_str());
    EXPECT_EQ(this->L(""), StringTraits::Mid(text, 5, 1).c_str());
}

TYPED_TEST(StringTraitsTest, SplitKeepsOrDropsEmptyPieces)
{
    using Options = zv::StringSplitOptions;
    struct Case
    {
        const char* text;
        const char* delimiter;
        Options options;
        // The pointers refer to string literals, which live for the whole program, so the rows
        // need no storage of their own.
        std::vector<const char*> pieces;
    };
    // A delimiter at the end produces a final empty piece, so "a::b::" has three pieces. A longer
    // delimiter must match in full, which leaves the single colon in "b:c" alone. Text made only
    // of delimiters yields nothing once empty pieces are removed.
    const Case cases[] = {
        {"a,,b", ",", Options::None, {"a", "", "b"}},
        {"a,,b", ",", Options::RemoveEmptyEntries, {"a", "b"}},
        {"a,", ",", Options::None, {"a", ""}},
        {",a", ",", Options::RemoveEmptyEntries, {"a"}},
        {"", ",", Options::None, {""}},
        {"", ",", Options::RemoveEmptyEntries, {}},
        {"abc", ",", Options::None, {"abc"}},
        {"a::b::", "::", Options::None, {"a", "b", ""}},
        {"a::b:c", "::", Options::RemoveEmptyEntries, {"a", "b:c"}},
        {",,", ",", Options::RemoveEmptyEntries, {}},
    };
    for (const auto& c : cases) {
        const auto text = this->L(c.text);
        const auto delimiter = this->L(c.delimiter);
        const zv::GenericStringArray<TypeParam> pieces =
            StringTraits::Split(text.c_str(), delimiter.c_str(), c.options);
        // A wrong count has to end the test here, because the loop uses the actual count to index
        // the expected list and could run past its end.
        ASSERT_EQ(static_cast<int>(c.pieces.size()), pieces.GetCount()) << '"' << c.text << '"';
        for (int i = 0; i < pieces.GetCount(); ++i) {
            EXPECT_EQ(this->L(c.pieces[static_cast<size_t>(i)]), pieces[i].c_str()) << '"' << c.text << "\" " << i;
        }
    }
    EXPECT_THROW(StringTraits::Split(static_cast<const TypeParam*>(nullptr), this->L(",").c_str(), Options::None),
                 zv::ArgumentException);
}

TYPED_TEST(StringTraitsTest, TrimGivesTheRangeWithoutOuterSpace)
{
    struct Case
    {
        const char* text;
        int begin;
        int length;
    };
    // The start is an offset into the text. For "\t a b\r\n" two leading spaces are skipped and
    // the inner one is kept, giving offset 2 and length 3. When everything is space, the start
    // moves to the end of the text and the length is 0.
    const Case cases[] = {{"  x  ", 2, 1}, {"   ", 3, 0}, {"", 0, 0}, {"\t a b\r\n", 2, 3}, {"ab", 0, 2}};
    for (const auto& c : cases) {
        const auto text = this->L(c.text);
        // Null and -1 cannot be valid results, so an output that Trim failed to set would show up.
        const TypeParam* begin = nullptr;
        int length = -1;
        StringTraits::Trim(text.c_str(), static_cast<int>(text.size()), &begin, &length);
        EXPECT_EQ(c.begin, begin - text.c_str()) << '"' << c.text << '"';
        EXPECT_EQ(c.length, length) << '"' << c.text << '"';
    }
    const auto text = this->L(" a ");
    const TypeParam* begin = nullptr;
    int length = 0;
    const TypeParam* null = nullptr;
    // A length of zero does not excuse a null text pointer.
    EXPECT_THROW(StringTraits::Trim(null, 0, &begin, &length), zv::ArgumentException);
    EXPECT_THROW(StringTraits::Trim(text.c_str(), -1, &begin, &length), zv::ArgumentException);
    EXPECT_THROW(StringTraits::Trim(text.c_str(), 3, nullptr, &length), zv::ArgumentException);
}

TYPED_TEST(StringTraitsTest, LineBreaks)
{
    // The offsets used below follow from this layout: CR LF at 2 and 3, a lone CR at 6, and a lone
    // LF at 9.
    const auto text = this->L("ab\r\ncd\ref\n");
    const TypeParam* begin = text.c_str();
    const TypeParam* end = begin + text.size();
    // The result is the length of the line break that begins exactly at the pointer, so 0 means
    // there is none at that place.
    EXPECT_EQ(0, StringTraits::CheckNewLineSequence(begin, end));
    EXPECT_EQ(2, StringTraits::CheckNewLineSequence(begin + 2, end));
    // Seen from its second half, the CR LF pair is just a single LF. A caller that steps into the
    // middle of a pair would therefore count one break twice.
    EXPECT_EQ(1, StringTraits::CheckNewLineSequence(begin + 3, end));
    EXPECT_EQ(1, StringTraits::CheckNewLineSequence(begin + 6, end));
    EXPECT_EQ(1, StringTraits::CheckNewLineSequence(begin + 2, begin + 3));  // the LF lies past the end
    // An empty range gives 0 and offers no character to read.
    EXPECT_EQ(0, StringTraits::CheckNewLineSequence(end, end));

    int index = -1;
    int length = -1;
    EXPECT_TRUE(StringTraits::FindNextNewLine(begin, end, &index, &length));
    EXPECT_EQ(2, index);
    EXPECT_EQ(2, length);
    // The index is relative to the pointer passed in: the CR at offset 6 is 2 characters after
    // offset 4. A caller that continues a search must add its own position back.
    EXPECT_TRUE(StringTraits::FindNextNewLine(begin + 4, end, &index, &length));
    EXPECT_EQ(2, index);
    EXPECT_EQ(1, length);
    EXPECT_FALSE(StringTraits::FindNextNewLine(begin, begin + 2, &index, &length));
}

TYPED_TEST(StringTraitsTest, CopiesCheckTheirBounds)
{
    const auto source = this->L("abc");
    TypeParam buffer[4] = {'x', 'x', 'x', 'x'};
    StringTraits::StrCpy(buffer, 4, source.c_str());
    EXPECT_EQ(source, buffer);
    // Three characters and the terminator need four units, so a size of 3 is one short.
    EXPECT_THROW(StringTraits::StrCpy(buffer, 3, source.c_str()), zv::OutOfRangeException);
    // The earlier copy left 'a' here, so the zero was written by the failing call: on overflow the
    // destination becomes an empty string.
    EXPECT_EQ(0, buffer[0]);
    // Two characters and a terminator fill the stated size of 3 exactly; with a size of 2 the same
    // copy throws.
    StringTraits::StrNCpy(buffer, 3, source.c_str(), 2);
    EXPECT_EQ(this->L("ab"), buffer);
    EXPECT_THROW(StringTraits::StrNCpy(buffer, 2, source.c_str(), 2), zv::OutOfRangeException);
    EXPECT_THROW(StringTraits::StrCpy(buffer, 4, static_cast<const TypeParam*>(nullptr)), zv::ArgumentException);
    EXPECT_EQ(3, StringTraits::StrLen(source.c_str()));
    // In UTF-32 a code point above 0xFFFF still takes one unit, so the length is 2.
    const char32_t utf32[] = {0x1F600, 0x41, 0};
    EXPECT_EQ(2, StringTraits::StrLen(utf32));
}

TEST(StringTraits, FormatsWithTheGivenLocaleAndTruncates)
{
    const zv::NativeLocaleHandle c = StringTraits::GetCLocale();
    ASSERT_NE(nullptr, c.Value);
    char buffer[16];
    EXPECT_EQ(4, StringTraits::SPrintf(buffer, 16, "%.2f", c, 3.14159));
    EXPECT_STREQ("3.14", buffer);
    // Five characters and the terminator fit a size of 6 exactly, and the returned 5 leaves out
    // the terminator.
    EXPECT_EQ(5, StringTraits::SPrintf(buffer, 6, "%s|%d", c, "ab", 42));
    EXPECT_STREQ("ab|42", buffer);
    // One unit less gives -1 instead of the needed length, and the buffer holds the part that
    // fits, still terminated. A caller who needs the full length has to measure it separately.
    EXPECT_EQ(-1, StringTraits::SPrintf(buffer, 5, "%s|%d", c, "ab", 42));
    EXPECT_STREQ("ab|4", buffer);
    // Without a locale argument the truncation works the same way: 8 units hold seven digits and
    // the terminator.
    EXPECT_EQ(-1, StringTraits::SPrintf(buffer, 8, "%d", 123456789));
    EXPECT_STREQ("1234567", buffer);
    EXPECT_EQ(3, StringTraits::SPrintf(buffer, 8, "%03d", 7));
    EXPECT_STREQ("007", buffer);
    // With a size of 0 there is no room even for a terminator, so the call can only report
    // failure. A null format also returns -1 here instead of throwing.
    EXPECT_EQ(-1, StringTraits::SPrintf(buffer, 0, "%d", 1));
    EXPECT_EQ(-1, StringTraits::SPrintf(buffer, 8, static_cast<const char*>(nullptr)));
}

// The routine under test takes a va_list, which only a variadic function can create, so this
// wrapper supplies one. The count is held in a local because va_end must run before the function
// returns.
int CountNarrow(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = StringTraits::VSCPrintf(format, StringTraits::GetCLocale(), args);
    va_end(args);
    return count;
}

int CountWide(const zv::WChar* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = StringTraits::VSCPrintf(format, StringTraits::GetCLocale(), args);
    va_end(args);
    return count;
}

TEST(StringTraits, VSCPrintfCountsWithoutTheTerminator)
{
    // "hello" is 5 characters, the dash 1 and the zero-padded number 5, which makes 11.
    EXPECT_EQ(11, CountNarrow("%s-%05d", "hello", 42));
    EXPECT_EQ(11, CountWide(ZV_W("%s-%05d"), ZV_W("hello"), 42));
    EXPECT_EQ(0, CountNarrow(""));
}

TEST(StringTraits, WideFormatsTakeWideTextForPercentS)
{
    const zv::NativeLocaleHandle c = StringTraits::GetCLocale();
    zv::WChar buffer[64];
    // In a wide format plain %s reads wide text, and %c takes the character code as an integer.
    // The count is 2 + 1 + 2 + 1 + 1 = 7.
    EXPECT_EQ(7, StringTraits::SPrintf(buffer, 64, ZV_W("%s=%d;%c"), c, ZV_W("\u00E9x"), 42, 0x3042));
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("\u00E9x=42;\u3042")), buffer);
    // The h prefix lets a wide format take narrow text. "%4.1f" pads 2.5 to four characters, so
    // the total is 1 + 2 + 1 + 4 + 1 = 9.
    EXPECT_EQ(9, StringTraits::SPrintf(buffer, 64, ZV_W("[%hs|%4.1f]"), c, "ab", 2.5));
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("[ab| 2.5]")), buffer);
    EXPECT_EQ(11, StringTraits::SPrintf(buffer, 64, ZV_W("%-4s|%3s|%x"), ZV_W("ab"), ZV_W("c"), 255u));
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("ab  |  c|ff")), buffer);
    // Truncation counts wide units: a size of 4 keeps three characters and the terminator.
    EXPECT_EQ(-1, StringTraits::SPrintf(buffer, 4, ZV_W("%s"), ZV_W("abcdef")));
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("abc")), buffer);
    EXPECT_EQ(5, StringTraits::SPrintf(buffer, 64, ZV_W("%lld%%"), c, -123LL));
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("-123%")), buffer);
    // The Windows runtime's spellings hold on every target.
    EXPECT_EQ(19, StringTraits::SPrintf(buffer, 64, ZV_W("%S|%hc|%lS|%I64d"), c, "ab", 'c', ZV_W("de"),
                                        -5000000000LL));
    // In a wide format %S and %hc read narrow arguments, %lS reads wide text and %I64d reads a
    // 64-bit integer. The pieces add up to 2 + 1 + 1 + 1 + 2 + 1 + 11 = 19.
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("ab|c|de|-5000000000")), buffer);
}

// The C locale's decimal point must win over a thread locale that uses a
// comma, where such a locale is installed.
TEST(StringTraits, CLocaleKeepsTheDecimalPoint)
{
    // Passing null only asks for the current setting. The answer is copied at once because a later
    // setlocale call may overwrite the storage it points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Locale names differ between systems, so several spellings are tried. A refused name leaves
    // the current locale as it was.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252", "German", "de-DE"};
    bool switched = false;
    for (const char* name : names) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    }
    if (!switched) {
        // Skipping returns from the test here. Nothing needs restoring, since no setlocale call
        // has succeeded on this path.
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    char buffer[16];
    // Without a locale argument the current locale applies, which proves that the switch took
    // effect; otherwise the C locale result below would show nothing.
    StringTraits::SPrintf(buffer, 16, "%.1f", 1.5);
    const std::string local = buffer;
    StringTraits::SPrintf(buffer, 16, "%.1f", StringTraits::GetCLocale(), 1.5);
    const std::string c = buffer;
    zv::NumberConversionResult result = zv::NumberConversionResult::ArgsError;
    // Parsing happens while the comma locale is still active. A parser that followed it would stop
    // at the point and read just 2.
    const double parsed = StringTraits::ToDouble("2.5", -1, nullptr, &result);
    // The setting is shared by the whole process, so it is put back as soon as the results are
    // collected and before they are checked.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ("1,5", local);
    EXPECT_EQ("1.5", c);
    EXPECT_EQ(2.5, parsed);
}

TEST(StringTraits, ConvertMultiToWideGoesThroughTheSystemCodePage)
{
    std::basic_string<zv::WChar> out;
    // The length stops the conversion after three characters, although the text goes on to a later
    // terminator.
    StringTraits::ConvertMultiToWide(out, "abcdef", 3);
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("abc")), out);
}

TEST(StringTraits, SelectCharLiteralPicksTheMatchingType)
{
    EXPECT_STREQ("x", zv::detail::SelectCharLiteral<char>("x", ZV_W("x")));
    // EXPECT_STREQ accepts only char and wchar_t text, so the wide result is compared through a
    // basic_string, which works for whichever type WChar is.
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("x")), zv::detail::SelectCharLiteral<zv::WChar>("x", ZV_W("x")));
}

}  // namespace
