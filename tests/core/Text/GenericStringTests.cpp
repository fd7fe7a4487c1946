/*
 * Checks the reference-counted string zv::GenericString for narrow and wide characters, from
 * construction and sharing to comparison and conversion. The typed tests run for each character
 * type and compare GetCore() pointers to tell a shared body from a copied one. The conversion
 * tests pass encoding objects to ConvertFrom and ConvertTo, where a string copies text in its own
 * encoding unchanged and converts the rest. What the narrow string can hold depends on the system
 * code page, so several tests choose their expectation by that page or by the default-character
 * flag.
 */
#include "Base/Exception.h"
#include "EncodingTestSupport.h"
#include "IO/PathName.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"
#include "Text/Win32CodePageEncoding.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using zvtest::Bytes;
using zvtest::Lit;
using zvtest::U;
using zvtest::Units;

// Makes the same text available for both character types from a narrow literal. The base class
// depends on the type parameter, so the tests have to reach these members through this-> or
// TestFixture.
template <typename TChar>
class GenericStringTest : public ::testing::Test
{
protected:
    using Str = zv::GenericString<TChar>;
    using Text = std::basic_string<TChar>;
    static Text L(const char* text) { return Lit<TChar>(text); }
    static Str S(const char* text) { return Str(Lit<TChar>(text).c_str()); }
    // Uses GetLength() and not the terminator, so characters behind an inner NUL or a wrong length
    // show up in comparisons.
    static Text T(const Str& str) { return Text(str.c_str(), static_cast<size_t>(str.GetLength())); }
    static bool OnEmptyBody(const Str& str) { return str.GetCore()->IsSharedEmpty(); }
};

TYPED_TEST_SUITE(GenericStringTest, zvtest::CharTypes);

TYPED_TEST(GenericStringTest, EmptyStringsShareTheStaticBody)
{
    using Str = typename TestFixture::Str;
    const Str empty;
    EXPECT_EQ(0, empty.GetLength());
    ASSERT_NE(nullptr, empty.c_str());
    EXPECT_EQ(0, empty.c_str()[0]);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(this->OnEmptyBody(empty));
    // A copy of the empty string points to the same body, so no empty string needs one of its own.
    const Str copy(empty);
    EXPECT_EQ(empty.GetCore(), copy.GetCore());

    const auto abc = this->L("abc");
    // A null pointer, a length of zero, zero repetitions, a null pointer with a length, and an
    // empty part of a text. None of them is an error.
    const Str cases[] = {Str(static_cast<const TypeParam*>(nullptr)), Str(abc.c_str(), 0), Str(0, TypeParam('x')),
                         Str(static_cast<const TypeParam*>(nullptr), 3), Str(abc.c_str(), 1, 0)};
    for (const Str& str : cases) {
        EXPECT_TRUE(this->OnEmptyBody(str));
        EXPECT_EQ(0, str.GetLength());
    }
    Str cleared = this->S("abc");
    // Clear goes back to the shared body and does not keep an own one of length 0.
    cleared.Clear();
    EXPECT_TRUE(this->OnEmptyBody(cleared));
    EXPECT_TRUE(Str::GetEmpty().IsEmpty());
    EXPECT_EQ(this->L("\r\n"), this->T(Str::GetNewLine()));
}

TYPED_TEST(GenericStringTest, ConstructorsTakeTheRequestedCharacters)
{
    using Str = typename TestFixture::Str;
    const auto hello = this->L("hello");
    const Str str(hello.c_str());
    // With three arguments the middle one is the start and the last one the length: from index 1
    // two characters, "el".
    EXPECT_EQ(this->L("el"), this->T(Str(hello.c_str(), 1, 2)));
    EXPECT_EQ(this->L("hel"), this->T(Str(hello.c_str(), 3)));
    // A length of -1 means up to the terminator, or up to the end when the source is a string.
    EXPECT_EQ(this->L("hello"), this->T(Str(hello.c_str(), -1)));
    EXPECT_EQ(this->L("el"), this->T(Str(str, 1, 2)));
    EXPECT_EQ(this->L("llo"), this->T(Str(str, 2, -1)));
    EXPECT_EQ(this->L("hel"), this->T(Str(str, 3)));
    EXPECT_EQ(this->L("xxx"), this->T(Str(3, TypeParam('x'))));
    EXPECT_EQ(this->L("q"), this->T(Str(TypeParam('q'))));
    // (pointer, length) keeps inner NUL characters.
    const TypeParam withNul[] = {'a', 0, 'b'};
    // The length decides here. Reading up to the terminator would give "a" alone.
    const Str inner(withNul, 3);
    EXPECT_EQ(3, inner.GetLength());
    EXPECT_EQ(TypeParam('b'), inner[2]);
}

TYPED_TEST(GenericStringTest, CopiesShareUntilTheFirstWrite)
{
    using Str = typename TestFixture::Str;
    const Str a = this->S("abc");
    Str b;
    b = a;
    EXPECT_EQ(a.GetCore(), b.GetCore());
    // One reference for a and one for b.
    EXPECT_EQ(2, a.GetCore()->GetRefCount());

    // Three ways to append nothing: a null pointer even with a length of 3, an empty text, and an
    // empty string.
    b.Append(static_cast<const TypeParam*>(nullptr), 3);
    b.Append(this->L("").c_str(), -1);
    b += Str();
    EXPECT_EQ(a.GetCore(), b.GetCore()) << "appending nothing must not detach";

    // The first real write gives b a body of its own and releases its reference, so the count of a
    // falls back to 1.
    b += TypeParam('x');
    EXPECT_NE(a.GetCore(), b.GetCore());
    EXPECT_EQ(1, a.GetCore()->GetRefCount());
    EXPECT_EQ(this->L("abc"), this->T(a));
    EXPECT_EQ(this->L("abcx"), this->T(b));

    Str c = a;
    // The pointer allows writing, so GetData has to separate the body before it returns. Otherwise
    // the next line would change a as well.
    TypeParam* data = c.GetData();
    data[0] = 'z';
    EXPECT_EQ(this->L("abc"), this->T(a));
    EXPECT_EQ(this->L("zbc"), this->T(c));
    EXPECT_EQ(data, c.c_str());
}

TYPED_TEST(GenericStringTest, AssignmentFromInsideTheOwnBody)
{
    using Str = typename TestFixture::Str;
    Str s = this->S("hello");
    // The source lies in the body that is being replaced. If that were released or overwritten
    // from the front without care, the text would be gone before it is copied.
    s = s.c_str() + 1;
    EXPECT_EQ(this->L("ello"), this->T(s));
    // From "ello" two characters starting at index 2, which is "lo".
    s.AssignCStr(s.c_str() + 2, 2);
    EXPECT_EQ(this->L("lo"), this->T(s));
    const auto& same = s;
    s = same;
    EXPECT_EQ(this->L("lo"), this->T(s));
    // The temporary has its own copy before the assignment touches s.
    s = Str(s.c_str(), 1);
    EXPECT_EQ(this->L("l"), this->T(s));

    // The same with a shared body, and through the conversion form.
    Str other = this->S("world");
    // Now the body has two owners. The assignment may only give up the reference of other, and
    // keep still needs the text.
    Str keep = other;
    other = other.c_str() + 3;
    EXPECT_EQ(this->L("ld"), this->T(other));
    EXPECT_EQ(this->L("world"), this->T(keep));
    // Three characters from index 1 of "world". The extra argument selects the form that reports
    // default characters, and null means that no report is wanted.
    keep.AssignCStr(keep.c_str() + 1, 3, nullptr);
    EXPECT_EQ(this->L("orl"), this->T(keep));
}

TYPED_TEST(GenericStringTest, AppendingItsOwnText)
{
    using Str = typename TestFixture::Str;
    Str s = this->S("ab");
    // The length of the source has to be taken before the text grows, or the appended part would
    // follow its own end.
    s.Append(s);
    EXPECT_EQ(this->L("abab"), this->T(s));
    // Unshared and large enough to reallocate while reading itself.
    for (int i = 0; i < 6; ++i) {
        // The text doubles six times, from 4 to 256 characters. Each time the source pointer lies
        // in the body that may have to move.
        s += s.c_str();
    }
    EXPECT_EQ(256, s.GetLength());
    // The last four characters, which would be damaged if a move had lost the source.
    EXPECT_EQ(this->L("abab"), this->T(Str(s.c_str() + 252, 4)));
    const Str joined = this->S("ab") + this->S("cd") + this->L("ef").c_str();
    EXPECT_EQ(this->L("abcdef"), this->T(joined));
}

TYPED_TEST(GenericStringTest, EqualityAndOrdering)
{
    using Str = typename TestFixture::Str;
    const Str abc = this->S("abc");
    const auto abcText = this->L("abc");
    const auto abText = this->L("abc");
    EXPECT_TRUE(abc == abcText.c_str());
    EXPECT_TRUE(abc == this->S("abc"));
    EXPECT_FALSE(abc != this->S("abc"));
    // Despite its name abText holds "abc". The length 2 of the reference cuts it to "ab", so the
    // comparison must respect the length and not read on to the terminator.
    EXPECT_FALSE(abc == zv::GenericStringRef<TypeParam>(abText.c_str(), 2));
    EXPECT_TRUE(abc == zv::GenericStringRef<TypeParam>(abcText.c_str(), 3));
    EXPECT_TRUE(this->S("ab") < abc);
    EXPECT_TRUE(abc > this->S("ab"));
    EXPECT_TRUE(abc <= abc);
    EXPECT_TRUE(abc >= this->S("abb"));
    EXPECT_TRUE(this->S("abd") > abcText.c_str());
    EXPECT_TRUE(abc > zv::GenericStringRef<TypeParam>(abcText.c_str(), 2));
    // A null pointer compares like an empty text: equal to an empty string, neither less nor
    // greater, and different from any other.
    EXPECT_TRUE(Str() == static_cast<const TypeParam*>(nullptr));
    EXPECT_FALSE(Str() < static_cast<const TypeParam*>(nullptr));
    EXPECT_FALSE(Str() > static_cast<const TypeParam*>(nullptr));
    EXPECT_FALSE(abc == static_cast<const TypeParam*>(nullptr));
}

// The two character types order the same letter differently. As a signed char 0xE9 is -23 and
// comes before 'a' with 97, while as a wide character it is 233 and comes after it. Sorted narrow
// and wide lists can therefore differ.
TEST(GenericString, NarrowOrdersSignedAndWideUnsigned)
{
    EXPECT_TRUE(zv::String("\xE9") < zv::String("a"));
    const zv::WChar e[] = {0xE9, 0};
    EXPECT_TRUE(zv::StringW(e) > zv::StringW(ZV_W("a")));
}

TEST(GenericString, CopiesOnManyThreadsKeepTheCount)
{
    const zv::String shared("shared text");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread takes and releases two references per round, all on the same body. A counter
        // that is not atomic would lose some of these changes.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10000; ++i) {
                zv::String copy = shared;
                zv::String second;
                second = copy;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Only meaningful after all threads have been joined, when shared is the last owner.
    EXPECT_EQ(1, shared.GetCore()->GetRefCount());
}

TEST(GenericString, AsciiConvertsExactlyBothWays)
{
    const zv::String narrow("Hello, 123!");
    const zv::StringW wide = narrow.ToStringW();
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("Hello, 123!")), wide.c_str());
    // Set to true, so that the conversion has to clear it and not merely leave it alone.
    bool usedDefault = true;
    zv::String back;
    back.AssignCStr(wide.c_str(), &usedDefault);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(narrow, back);
    // Converting to the string's own type gives the same body and copies no text.
    EXPECT_EQ(narrow.GetCore(), narrow.ToStringA().GetCore());
    EXPECT_EQ(wide.GetCore(), wide.ToStringW().GetCore());

    // At most length characters, and never past the terminator.
    zv::StringW limited;
    limited.AssignCStr("abcdef", 3, nullptr);
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("abc")), limited.c_str());
    // The limit is larger than the text, so reading must stop at the terminator after two
    // characters.
    limited.AssignCStr("ab", 10, nullptr);
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("ab")), limited.c_str());
    // A null source empties the string and puts it back on the shared body.
    limited.AssignCStr(static_cast<const char*>(nullptr), nullptr);
    EXPECT_TRUE(limited.GetCore()->IsSharedEmpty());
    EXPECT_EQ(zv::String("xyz"), zv::String::FromCString(ZV_W("xyz"), -1));
    EXPECT_EQ(zv::StringW(ZV_W("xy")), zv::StringW::FromCString("xyz", 2));
}

// Whatever the active code page, a character it can hold comes back
// unchanged, and one it cannot hold becomes the default character '?' with
// the flag set.
TEST(GenericString, NonAsciiTextRoundTripsThroughTheSystemCodePage)
{
    // Each row has room for a surrogate pair and a terminating zero.
    const zv::WChar candidates[][3] = {
        {0x00E9, 0, 0},       // é: Latin-1 code pages, UTF-8
        {0x3042, 0, 0},       // あ: Shift_JIS, UTF-8
        {0x20AC, 0, 0},       // €: 1252, UTF-8
        {0xD83D, 0xDE00, 0},  // 😀: UTF-8 only
    };
    int representable = 0;
    for (const auto& candidate : candidates) {
        const zv::StringW wide(candidate);
        bool usedDefault = false;
        zv::String narrow;
        narrow.AssignCStr(wide.c_str(), wide.GetLength(), &usedDefault);
        if (usedDefault) {
            // One default character per character, or per UTF-16 unit where
            // the system converts units alone.
            EXPECT_GT(narrow.GetLength(), 0);
            // The expected text takes its length from the result, because the emoji may give one
            // '?' or two.
            EXPECT_EQ(zv::String(narrow.GetLength(), '?'), narrow) << std::hex << int(candidate[0]);
            continue;
        }
        ++representable;
        EXPECT_GT(narrow.GetLength(), 0);
        // The cast is needed where char is signed: 0xE9 would be negative and less than 0x7F.
        EXPECT_GT(static_cast<unsigned char>(narrow[0]), 0x7F);
        EXPECT_EQ(wide, narrow.ToStringW()) << std::hex << int(candidate[0]);
    }
    // Keeps the test from passing without a single round trip, when every candidate was replaced.
    EXPECT_GT(representable, 0) << "no non-ASCII character survived the code page";

    // Mixed text in one piece.
    const zv::WChar mixed[] = {'a', 0x00E9, 'b', 0x3042, 'c', 0};
    bool usedDefault = false;
    zv::String narrow;
    narrow.AssignCStr(mixed, &usedDefault);
    if (!usedDefault) {
        EXPECT_EQ(zv::StringW(mixed), narrow.ToStringW());
    } else {
        // The middle depends on the code page, but the ASCII letters at both ends must come
        // through unchanged.
        EXPECT_EQ('a', narrow[0]);
        EXPECT_EQ('c', narrow[narrow.GetLength() - 1]);
    }
}

TEST(GenericString, MalformedTextThrowsAndKeepsThePreviousText)
{
    // The high surrogate is followed by b, so it can never be completed.
    const zv::WChar loneSurrogate[] = {'a', 0xD800, 'b', 0};
    zv::String narrow("keep");
    EXPECT_THROW(narrow.AssignCStr(loneSurrogate, nullptr), zv::EncodingException);
    EXPECT_EQ(zv::String("keep"), narrow);

    // A lead byte without its trail is malformed in UTF-8 and in the
    // double-byte code pages; single-byte code pages accept any byte.
    zv::StringW wide(ZV_W("keep"));
    try {
        wide.AssignCStr("ab\xC3", nullptr);
    } catch (const zv::EncodingException&) {
        // The text is replaced only after the conversion has succeeded, so a failed one leaves it
        // as it was.
        EXPECT_EQ(zv::StringW(ZV_W("keep")), wide);
        return;
    }
    EXPECT_EQ(3, wide.GetLength());
}

TEST(GenericString, RangesOutsideTheTextFail)
{
    zv::String empty;
    // An empty string has no character to write to, so no writable pointer is given out.
    EXPECT_THROW(empty.GetData(), std::out_of_range);
    const zv::String hello("hello");
    // Start 4 and length 2 would end at 6, behind the five characters. The range is refused and
    // not shortened.
    EXPECT_THROW(zv::String(hello, 4, 2), zv::OutOfRangeException);
    EXPECT_THROW(zv::String(hello, -1, 2), zv::OutOfRangeException);
    EXPECT_THROW(zv::String(hello, 6, -1), zv::OutOfRangeException);
    EXPECT_THROW(zv::String(hello, 6), zv::OutOfRangeException);
    EXPECT_EQ(zv::String("o"), zv::String(hello, 4, 1));
    // A start equal to the length is still valid and gives an empty rest; 6 above is already
    // outside.
    EXPECT_TRUE(zv::String(hello, 5, -1).IsEmpty());
}

TYPED_TEST(GenericStringTest, PathValuesShareTheirBody)
{
    using Str = typename TestFixture::Str;
    const zv::GenericPathName<TypeParam> path(this->S("dir/file.txt"));
    auto* body = path.GetString().GetCore();
    // The number of owners is read here and not assumed. The two strings below must add exactly
    // two to it.
    const int before = body->GetRefCount();
    const Str built(path);
    EXPECT_EQ(body, built.GetCore());
    Str assigned = this->S("old");
    assigned = path;
    EXPECT_EQ(body, assigned.GetCore());
    EXPECT_EQ(before + 2, body->GetRefCount());
    EXPECT_EQ(this->L("dir/file.txt"), this->T(assigned));
}

// Takes all bytes the buffer reports, which for ConvertTo includes the terminator.
Bytes BytesOf(const zv::ByteBuffer& buffer)
{
    return Bytes(buffer.GetConstData(), buffer.GetConstData() + buffer.GetSize());
}

Bytes BytesOf(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

// Passes the length explicitly, so lone surrogates and inner NULs arrive unchanged.
zv::StringW Wide(const Units& units)
{
    return zv::StringW(units.c_str(), static_cast<int>(units.size()));
}

TEST(GenericStringConversion, EachTypeKnowsItsOwnEncodingByIdentity)
{
    EXPECT_EQ(zv::Encoding::GetSystemMultiByteEncoding(), zv::String::GetThisTypeEncoding());
    EXPECT_EQ(zv::Encoding::GetWideCharEncoding(), zv::StringW::GetThisTypeEncoding());

    // Its own encoding is copied as it is, even text that a conversion
    // refuses, and from any alignment; a separate UTF-16 instance converts.
    const zv::WChar lone[] = {'a', 0xD800, 'b', 0};
    // One byte more than the text, so that it can start at offset 1, where a wide character is not
    // aligned.
    unsigned char unaligned[sizeof(lone) + 1];
    std::memcpy(unaligned + 1, lone, sizeof(lone));
    zv::StringW wide(ZV_W("keep"));
    bool usedDefault = true;
    // The length -1 is accepted for the string's own encoding and ends at the terminator.
    wide.ConvertFrom(unaligned + 1, -1, zv::StringW::GetThisTypeEncoding(), &usedDefault);
    EXPECT_EQ(Wide(U({'a', 0xD800, 'b'})), wide);
    EXPECT_FALSE(usedDefault);
    // Six bytes are the three units before the terminator. The separate instance checks them,
    // refuses the lone D800, and the old text stays.
    EXPECT_THROW(wide.ConvertFrom(lone, 6, zv::Encoding::GetUTF16Encoding(), nullptr), zv::EncodingException);
    EXPECT_EQ(3, wide.GetLength());

    zv::String narrow;
    // Bytes that a conversion might refuse are kept as they are, because nothing is converted.
    narrow.ConvertFrom("ab\xFF\xC3z", -1, zv::String::GetThisTypeEncoding(), nullptr);
    EXPECT_EQ(zv::String("ab\xFF\xC3z"), narrow);
    narrow.ConvertFrom("abcdef", 3, zv::String::GetThisTypeEncoding(), nullptr);
    EXPECT_EQ(zv::String("abc"), narrow);
}

TEST(GenericStringConversion, ConvertToAppendsOneTerminatorOfTheTarget)
{
    zv::Win32CodePageEncoding latin1(1252);
    // Each expected value ends with one zero character as wide as the target needs: one byte for
    // UTF-8 and the code page, two for UTF-16, four for UTF-32. An empty text still gives the
    // terminator.
    const struct
    {
        const char* name;
        Units text;
        const zv::Encoding* encoding;
        Bytes expected;
        bool usedDefault;
    } rows[] = {
        {"UTF-16", U({'a', 'b'}), zv::Encoding::GetUTF16Encoding(), {'a', 0, 'b', 0, 0, 0}, false},
        {"UTF-8", U({0xE9, 0x3042, 0xD83D, 0xDE00}), zv::Encoding::GetUTF8Encoding(),
         {0xC3, 0xA9, 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80, 0}, false},
        {"UTF-32", U({'a', 0xE9}), zv::Encoding::GetUTF32Encoding(), {'a', 0, 0, 0, 0xE9, 0, 0, 0, 0, 0, 0, 0},
         false},
        {"empty", U({}), zv::Encoding::GetUTF16Encoding(), {0, 0}, false},
        {"code page", U({'a', 0xE9, 0x20AC}), &latin1, {'a', 0xE9, 0x80, 0}, false},
        {"default character", U({'a', 0x3042, 'b'}), &latin1, {'a', '?', 'b', 0}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of the expected value, so that the flag must be written in both
        // cases.
        bool usedDefault = !row.usedDefault;
        EXPECT_EQ(row.expected, BytesOf(Wide(row.text).ConvertTo(row.encoding, &usedDefault)));
        EXPECT_EQ(row.usedDefault, usedDefault);
    }
    const zv::ByteBuffer fromNarrow = zv::String("ab").ConvertTo(zv::Encoding::GetUTF16Encoding(), nullptr);
    EXPECT_EQ(Bytes({'a', 0, 'b', 0, 0, 0}), BytesOf(fromNarrow));
    EXPECT_THROW(zv::String("ab").ConvertTo(nullptr, nullptr), zv::ArgumentException);
}

TEST(GenericStringConversion, ConvertFromReadsAnyEncoding)
{
    const struct
    {
        const char* name;
        const zv::Encoding* encoding;
        Bytes bytes;
        Units expected;
    } rows[] = {
        {"UTF-8", zv::Encoding::GetUTF8Encoding(), {0xC3, 0xA9, 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80},
         U({0xE9, 0x3042, 0xD83D, 0xDE00})},
        {"UTF-16", zv::Encoding::GetUTF16Encoding(), {'a', 0, 'b', 0}, U({'a', 'b'})},
        {"UTF-32", zv::Encoding::GetUTF32Encoding(), {0x00, 0xF6, 0x01, 0x00}, U({0xD83D, 0xDE00})},
        {"Shift_JIS", zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS), {0x82, 0xA0, 0xB1}, U({0x3042, 0xFF71})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows have no terminator, so the count in bytes is all that marks the end.
        const int count = static_cast<int>(row.bytes.size());
        zv::StringW wide;
        wide.ConvertFrom(row.bytes.data(), count, row.encoding, nullptr);
        EXPECT_EQ(Wide(row.expected), wide);
        // Into the system code page: the same text where it holds it.
        bool usedDefault = false;
        zv::String narrow;
        narrow.ConvertFrom(row.bytes.data(), count, row.encoding, &usedDefault);
        if (!usedDefault) {
            EXPECT_EQ(Wide(row.expected), narrow.ToStringW());
        } else {
            // No sample contains a question mark, so one in the result comes from a replaced
            // character.
            EXPECT_NE(nullptr, std::strchr(narrow.c_str(), '?'));
        }
    }
    zv::String narrow;
    // The literal has inner zeros, so the length of 4 bytes has to be passed; it stands for two
    // units.
    narrow.ConvertFrom("a\0b\0", 4, zv::Encoding::GetUTF16Encoding(), nullptr);
    EXPECT_EQ(zv::String("ab"), narrow);
    narrow.ConvertFrom("xyz", 0, zv::Encoding::GetUTF8Encoding(), nullptr);
    EXPECT_TRUE(narrow.GetCore()->IsSharedEmpty());
}

TEST(GenericStringConversion, RefusedConversionsKeepThePreviousText)
{
    zv::StringW wide(ZV_W("keep"));
    EXPECT_THROW(wide.ConvertFrom("ab", 2, nullptr, nullptr), zv::ArgumentException);
    // The length -1 is refused for an encoding other than the string's own.
    EXPECT_THROW(wide.ConvertFrom("ab", -1, zv::Encoding::GetUTF8Encoding(), nullptr), zv::ArgumentException);
    EXPECT_THROW(wide.ConvertFrom(nullptr, 2, zv::StringW::GetThisTypeEncoding(), nullptr), zv::ArgumentException);
    // An overlong form of NUL, which UTF-8 does not allow.
    EXPECT_THROW(wide.ConvertFrom("\xC0\x80", 2, zv::Encoding::GetUTF8Encoding(), nullptr), zv::EncodingException);
    EXPECT_EQ(zv::StringW(ZV_W("keep")), wide);
}

// Text that each system code page in use holds, and one character that only
// UTF-8 holds.
TEST(GenericStringConversion, NarrowAndWideMeetInTheSystemCodePage)
{
    const struct
    {
        uint32_t codePage;
        Bytes narrow;
        Units wide;
    } pages[] = {
        {65001, {0xC3, 0xA9, 0xE3, 0x81, 0x82}, U({0xE9, 0x3042})},
        {1252, {0xE9, 0x80}, U({0xE9, 0x20AC})},
        {932, {0x82, 0xA0, 0xB1}, U({0x3042, 0xFF71})},
    };
    // The flag and sample depend on the number of the page, which only the derived class can tell.
    const auto* system = dynamic_cast<const zv::Win32CodePageEncoding*>(zv::String::GetThisTypeEncoding());
    ASSERT_NE(nullptr, system);
    const auto* page = std::find_if(std::begin(pages), std::end(pages),
                                    [system](const auto& p) { return p.codePage == system->GetCodePage(); });
    if (page == std::end(pages)) {
        // Leaves the test here, so page is not dereferenced when it points behind the table.
        GTEST_SKIP() << "no sample text for code page " << system->GetCodePage();
    }
    const zv::StringW wide = Wide(page->wide);
    bool usedDefault = true;
    const zv::String narrow = wide.ToStringA();
    EXPECT_EQ(page->narrow, BytesOf(narrow.c_str(), static_cast<size_t>(narrow.GetLength())));
    Bytes terminated = page->narrow;
    terminated.push_back(0);
    EXPECT_EQ(terminated, BytesOf(wide.ConvertTo(zv::String::GetThisTypeEncoding(), &usedDefault)));
    EXPECT_FALSE(usedDefault);
    Bytes wideBytes = BytesOf(wide.c_str(), static_cast<size_t>(wide.GetByteCount()));
    // The terminator of the wide target is two bytes, against one for the narrow target above.
    wideBytes.insert(wideBytes.end(), {0, 0});
    EXPECT_EQ(wideBytes, BytesOf(narrow.ConvertTo(zv::StringW::GetThisTypeEncoding(), nullptr)));
    zv::StringW back;
    back.ConvertFrom(narrow.c_str(), narrow.GetByteCount(), zv::String::GetThisTypeEncoding(), &usedDefault);
    EXPECT_EQ(wide, back);
    EXPECT_FALSE(usedDefault);

    // U+0101 is in neither 1252 nor 932. Windows can replace it by the similar letter 'a' on 1252;
    // the test demands the default character and the flag instead, so that the loss is visible to
    // the caller.
    const zv::StringW outside = Wide(U({'x', 0x0101, 'y'}));
    zv::String replaced;
    replaced.ConvertFrom(outside.c_str(), outside.GetByteCount(), zv::StringW::GetThisTypeEncoding(), &usedDefault);
    if (system->GetCodePage() == 65001) {
        EXPECT_FALSE(usedDefault);
        EXPECT_EQ(outside, replaced.ToStringW());
    } else {
        EXPECT_TRUE(usedDefault);
        EXPECT_EQ(zv::String("x?y"), replaced);
    }
}

}  // namespace
