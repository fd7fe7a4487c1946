/*
 * Exercises the string class through its member operations, from comparison and search to slicing,
 * editing, splitting and number parsing. The typed tests write their text as narrow literals, and
 * the fixture converts it to the character type under test, so one test body serves the whole type
 * list. Expected values are built through the same helpers, and split results are first copied
 * into plain vectors. Several tests recheck the source afterwards, because the editing operations
 * return new strings. The last test stands apart from the fixture, since its printf-style formats
 * are literals of a fixed character type.
 */
#include "Base/Exception.h"
#include "Text/GenericString.h"
#include "Text/GenericStringArray.h"
#include "Text/StringRef.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvtest::Lit;

namespace {

// The base class of each typed test depends on the type parameter, so test bodies must reach these
// helpers through this->; an unqualified call would not be looked up there.
template <typename TChar>
class StringOperationsTest : public ::testing::Test
{
protected:
    using Str = zv::GenericString<TChar>;
    // The converted buffer is a temporary that dies at the end of the return statement, so its
    // pointer is usable only while the constructor runs.
    static Str S(const char* text) { return Str(Lit<TChar>(text).c_str()); }
    static std::basic_string<TChar> L(const char* text) { return Lit<TChar>(text); }
    // A plain cast is enough because the tests pass only ASCII characters, whose codes are the
    // same in the narrow and wide types.
    static TChar C(char ch) { return static_cast<TChar>(ch); }

    // Copies the elements into standard strings so that whole lists can be compared with one
    // expectation. Each piece is read up to its terminator, so an embedded null would cut it
    // short.
    static std::vector<std::basic_string<TChar>> Pieces(const zv::GenericStringArray<TChar>& array)
    {
        std::vector<std::basic_string<TChar>> out;
        for (int i = 0; i < array.GetCount(); ++i) {
            out.emplace_back(array[i].c_str());
        }
        return out;
    }
};

TYPED_TEST_SUITE(StringOperationsTest, zvtest::CharTypes);

constexpr auto kInsensitive = zv::CaseSensitivity::CaseInsensitive;

TYPED_TEST(StringOperationsTest, ComparisonsAndTests)
{
    const auto hello = this->S("hello");
    // The count limits both sides to "hel", so the differing fourth characters are not reached.
    // Without it, 'l' sorts before 'p' and the result is negative.
    EXPECT_EQ(hello.Compare(this->L("help").c_str(), 3), 0);
    EXPECT_LT(hello.Compare(this->L("help").c_str()), 0);
    EXPECT_EQ(hello.Compare(this->L("HELLO").c_str(), -1, kInsensitive), 0);
    // Compare accepts null and orders it below text, whereas Contains rejects null with an
    // exception at the end of this test.
    EXPECT_GT(hello.Compare(nullptr), 0);
    EXPECT_TRUE(hello.StartsWith(this->L("he").c_str()));
    EXPECT_FALSE(hello.StartsWith(this->L("hello!").c_str()));
    EXPECT_TRUE(hello.StartsWith(this->L("HE").c_str(), kInsensitive));
    EXPECT_TRUE(hello.EndsWith(this->L("llo").c_str()));
    EXPECT_TRUE(hello.EndsWith(this->L("").c_str()));
    EXPECT_TRUE(hello.EndsWith(this->C('o')));
    EXPECT_TRUE(hello.EndsWith(this->C('O'), kInsensitive));
    EXPECT_FALSE(this->S("").EndsWith(this->C('o')));
    EXPECT_TRUE(hello.Contains(this->C('e')));
    EXPECT_FALSE(hello.Contains(this->C('E')));
    EXPECT_TRUE(hello.Contains(this->L("LL").c_str(), kInsensitive));
    EXPECT_THROW(hello.Contains(static_cast<const TypeParam*>(nullptr)), zv::ArgumentException);
}

TYPED_TEST(StringOperationsTest, Searches)
{
    const auto hello = this->S("hello");
    using Ref = zv::GenericStringRef<TypeParam>;
    // The view only points at characters, so the searched text stays in a named local while
    // several views use it.
    const auto lo = this->L("lo");
    EXPECT_EQ(hello.IndexOf(Ref(lo.c_str())), 3);
    // The match begins at index 3. Starting at 4 leaves just "o", and starting at 5, the length
    // itself, is accepted but finds nothing.
    EXPECT_EQ(hello.IndexOf(Ref(lo.c_str()), 4), -1);
    EXPECT_EQ(hello.IndexOf(Ref(lo.c_str()), 5), -1);
    EXPECT_EQ(hello.IndexOf(this->C('L'), 0, kInsensitive), 2);
    // The terminator is not part of the searched text.
    EXPECT_EQ(hello.IndexOf(this->C('\0')), -1);
    EXPECT_EQ(this->S("").IndexOf(this->C('a')), -1);
    // An empty needle is reported as not found, although EndsWith accepts an empty suffix. A null
    // view is an error instead.
    EXPECT_EQ(hello.IndexOf(Ref(this->L("").c_str())), -1);
    EXPECT_THROW(hello.IndexOf(Ref()), zv::ArgumentException);
    EXPECT_EQ(hello.LastIndexOf(this->C('l')), 3);
    EXPECT_EQ(hello.LastIndexOf(this->C('l'), 2), 2);
    EXPECT_EQ(hello.LastIndexOf(this->L("he").c_str()), 0);
    // Two characters counted back from index 4 cover indexes 4 and 3, so the 'h' at index 0 lies
    // outside the window.
    EXPECT_EQ(hello.LastIndexOf(this->C('h'), 4, 2), -1);
}

TYPED_TEST(StringOperationsTest, Pieces)
{
    const auto hello = this->S("hello");
    EXPECT_EQ(hello.Left(2), this->S("he"));
    EXPECT_EQ(hello.Right(10), hello);
    EXPECT_EQ(hello.Right(2), this->S("lo"));
    EXPECT_EQ(hello.Mid(1, 3), this->S("ell"));
    EXPECT_EQ(hello.Mid(3), this->S("lo"));
    EXPECT_EQ(hello.SubString(1, 2), this->S("el"));
    EXPECT_EQ(hello.SubString(2), this->S("llo"));
    // Left and Right clamp, but SubString is strict: 4 + 3 = 7 exceeds the length of 5.
    EXPECT_THROW(hello.SubString(4, 3), zv::OutOfRangeException);
    EXPECT_EQ(hello, this->S("hello"));
}

TYPED_TEST(StringOperationsTest, TrimAndRemove)
{
    EXPECT_EQ(this->S("  a b  ").Trim(), this->S("a b"));
    EXPECT_EQ(this->S("\t\r\n x\v\f").Trim(), this->S("x"));
    EXPECT_EQ(this->S("   ").Trim(), this->S(""));
    EXPECT_EQ(this->S("").Trim(), this->S(""));
    const auto source = this->S("Hello");
    // A second string made from the source shows that Remove does not alter characters the two
    // might have in common.
    const auto shared = source;
    EXPECT_EQ(source.Remove(this->C('l')), this->S("Heo"));
    EXPECT_EQ(source.Remove(this->C('L'), kInsensitive), this->S("Heo"));
    EXPECT_EQ(source.Remove(this->C('L')), source);
    EXPECT_EQ(this->S("").Remove(this->C('a')), this->S(""));
    EXPECT_EQ(source, this->S("Hello"));
    EXPECT_EQ(shared, this->S("Hello"));
}

TYPED_TEST(StringOperationsTest, Replace)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // Matches are taken from left to right without overlap, and replaced text is not scanned
    // again. In "aaa" the first "aa" becomes "a" and the last 'a' is kept, giving "aa"; a second
    // scan would shrink that to "a".
    const Case cases[] = {
        {"aXa", "a", "aa", "aaXaa"},
        {"abcab", "ab", "", "c"},
        {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "a", "aa"},
        {"hello", "xyz", "q", "hello"},
        {"", "a", "b", ""},
        {"abc", "abc", "", ""},
        {"a.b.c", ".", "::", "a::b::c"},
    };
    for (const Case& c : cases) {
        const auto text = this->S(c.text);
        const auto from = this->L(c.from);
        const auto to = this->L(c.to);
        EXPECT_EQ(text.Replace(from.c_str(), to.c_str()), this->S(c.expected)) << c.text << " " << c.from;
        EXPECT_EQ(text, this->S(c.text));
    }
    // An empty search text is rejected, since it would match at every position.
    EXPECT_THROW(this->S("abc").Replace(this->L("").c_str(), this->L("x").c_str()), zv::ArgumentException);
}

TYPED_TEST(StringOperationsTest, Split)
{
    using Pieces = std::vector<std::basic_string<TypeParam>>;
    // Inside this test the local alias names the expected vector type, while this->Pieces still
    // calls the fixture's converter.
    const auto comma = this->L(",");
    const auto none = zv::StringSplitOptions::None;
    const auto removeEmpty = zv::StringSplitOptions::RemoveEmptyEntries;
    EXPECT_EQ(this->Pieces(this->S("a,,b").Split(comma.c_str(), none)), Pieces({this->L("a"), this->L(""), this->L("b")}));
    EXPECT_EQ(this->Pieces(this->S("a,,b").Split(comma.c_str(), removeEmpty)), Pieces({this->L("a"), this->L("b")}));
    EXPECT_EQ(this->Pieces(this->S("a,").Split(comma.c_str(), none)), Pieces({this->L("a"), this->L("")}));
    EXPECT_EQ(this->Pieces(this->S(",a").Split(comma.c_str(), removeEmpty)), Pieces({this->L("a")}));
    EXPECT_EQ(this->Pieces(this->S("abc").Split(comma.c_str(), none)), Pieces({this->L("abc")}));
    // Splitting empty text yields one empty piece, and removing empty entries then leaves no
    // pieces.
    EXPECT_EQ(this->Pieces(this->S("").Split(comma.c_str(), none)), Pieces({this->L("")}));
    EXPECT_EQ(this->Pieces(this->S("").Split(comma.c_str(), removeEmpty)), Pieces());
    EXPECT_EQ(this->Pieces(this->S("a::b").Split(this->L("::").c_str(), none)), Pieces({this->L("a"), this->L("b")}));
    EXPECT_THROW(this->S("a").Split(nullptr, none), zv::ArgumentException);
}

TYPED_TEST(StringOperationsTest, ThrowingNumberConversions)
{
    EXPECT_EQ(this->S(" 42 ").ToInt32(), 42);
    // Without an explicit radix the prefix chooses the base: "0x10" is 16, and the leading zero
    // makes "010" octal, which is 8.
    EXPECT_EQ(this->S("0x10").ToInt32(), 16);
    EXPECT_EQ(this->S("010").ToInt32(), 8);
    EXPECT_EQ(this->S("-0x1F").ToInt64(), -31);
    EXPECT_EQ(this->S("255").ToUInt8(), 255);
    // A minus sign is accepted for this unsigned type and wraps modulo 2^32, so -1 becomes
    // 4294967295.
    EXPECT_EQ(this->S("-1").ToUInt32(), 4294967295u);
    EXPECT_EQ(this->S("-128").ToInt8(), -128);
    EXPECT_EQ(this->S("65535").ToUInt16(), 65535);
    EXPECT_EQ(this->S("-32768").ToInt16(), -32768);
    EXPECT_EQ(this->S("18446744073709551615").ToUInt64(), UINT64_MAX);
    EXPECT_EQ(this->S("101").ToInt32(2), 5);
    // These fail on format, not range: trailing text, no digits, a prefix without digits, an 8 in
    // an octal number, and a space between digits.
    for (const char* text : {"42abc", "", "   ", "0x", "08", "4 2"}) {
        EXPECT_THROW(this->S(text).ToInt32(), zv::InvalidFormatException) << text;
    }
    EXPECT_THROW(this->S("99999999999").ToInt32(), zv::OverflowException);
    EXPECT_THROW(this->S("256").ToUInt8(), zv::OverflowException);
    EXPECT_THROW(this->S("-129").ToInt8(), zv::OverflowException);
    EXPECT_THROW(this->S("1").ToInt32(3), zv::ArgumentException);
}

TYPED_TEST(StringOperationsTest, TryNumberConversions)
{
    // The starting value 7 reveals any write by a failed conversion.
    int32_t value = 7;
    EXPECT_FALSE(this->S("42abc").TryToInt32(&value));
    EXPECT_EQ(value, 7);
    // A radix of 3 makes the throwing form raise an argument exception, but here it only returns
    // false.
    EXPECT_FALSE(this->S("1").TryToInt32(&value, 3));
    EXPECT_FALSE(this->S("99999999999").TryToInt32(&value));
    EXPECT_EQ(value, 7);
    // The output pointer may be null when the caller only wants to know whether the text converts.
    EXPECT_TRUE(this->S("42").TryToInt32(nullptr));
    EXPECT_TRUE(this->S(" -5 ").TryToInt32(&value));
    EXPECT_EQ(value, -5);
    uint8_t small = 1;
    EXPECT_FALSE(this->S("256").TryToUInt8(&small));
    EXPECT_TRUE(this->S("0xFF").TryToUInt8(&small));
    EXPECT_EQ(small, 255);
    int64_t wide = 0;
    // The magnitude 2^63 does not fit in a positive int64_t, so building the positive value first
    // and negating it would overflow.
    EXPECT_TRUE(this->S("-9223372036854775808").TryToInt64(&wide));
    EXPECT_EQ(wide, INT64_MIN);
}

TEST(StringSPrintfTest, FormatsInTheCLocaleOnBothPaths)
{
    EXPECT_EQ(zv::String::SPrintf("%d-%s %.2f", 7, "x", 1.5), "7-x 1.50");
    EXPECT_EQ(zv::String::SPrintf(zv::String("%05d"), 42), "00042");
    EXPECT_EQ(zv::StringW::SPrintf(ZV_W("%d %s"), 3, ZV_W("w")), ZV_W("3 w"));
    // With its terminator, a 1023-character result fills 1024 units exactly, 1024 characters need
    // one more, and 5000 go far beyond.
    for (int length : {1023, 1024, 5000}) {
        // "1.25" supplies the last four characters, so the fill is four shorter than the wanted
        // length.
        const std::string expected = std::string(static_cast<size_t>(length - 4), 'a') + "1.25";
        const zv::String text = zv::String::SPrintf("%s%.2f", std::string(static_cast<size_t>(length - 4), 'a').c_str(), 1.25);
        EXPECT_EQ(text.GetLength(), length);
        EXPECT_EQ(std::string(text.c_str()), expected);
    }
    EXPECT_THROW(zv::String::SPrintf(static_cast<const char*>(nullptr)), zv::ArgumentException);
}

}  // namespace
