/*
 * Tests the copy-on-write string for both character types, then the behaviour that differs between
 * narrow and wide text. Copies share a counted body, seen through GetCore, and the first real
 * write gives the writer a body of its own; empty strings share one static body. The typed fixture
 * builds every text from narrow literals so that one test body serves both types. The later tests
 * cover conversion through the system code page, malformed input and range checks.
 */
#include "Base/Exception.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using zvtest::Lit;

// L gives a standard string, S the string under test, and T turns the latter back into a standard
// string for comparison.
template <typename TChar>
class GenericStringTest : public ::testing::Test
{
protected:
    using Str = zv::GenericString<TChar>;
    using Text = std::basic_string<TChar>;
    static Text L(const char* text) { return Lit<TChar>(text); }
    static Str S(const char* text) { return Str(Lit<TChar>(text).c_str()); }
    // Takes the length from the string and not from the terminator, so inner NUL characters and a
    // wrong length show up in comparisons.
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
    const Str copy(empty);
    EXPECT_EQ(empty.GetCore(), copy.GetCore());

    const auto abc = this->L("abc");
    // Five ways to ask for nothing: a null pointer, length 0, zero repetitions, a null pointer
    // with length 3, and length 0 behind an offset. None may allocate a body of its own.
    const Str cases[] = {Str(static_cast<const TypeParam*>(nullptr)), Str(abc.c_str(), 0), Str(0, TypeParam('x')),
                         Str(static_cast<const TypeParam*>(nullptr), 3), Str(abc.c_str(), 1, 0)};
    for (const Str& str : cases) {
        EXPECT_TRUE(this->OnEmptyBody(str));
        EXPECT_EQ(0, str.GetLength());
    }
    Str cleared = this->S("abc");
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
    EXPECT_EQ(this->L("el"), this->T(Str(hello.c_str(), 1, 2)));
    EXPECT_EQ(this->L("hel"), this->T(Str(hello.c_str(), 3)));
    // A length of -1 means up to the end, from the start position where one is given: "hello" from
    // 2 gives "llo".
    EXPECT_EQ(this->L("hello"), this->T(Str(hello.c_str(), -1)));
    EXPECT_EQ(this->L("el"), this->T(Str(str, 1, 2)));
    EXPECT_EQ(this->L("llo"), this->T(Str(str, 2, -1)));
    EXPECT_EQ(this->L("hel"), this->T(Str(str, 3)));
    EXPECT_EQ(this->L("xxx"), this->T(Str(3, TypeParam('x'))));
    EXPECT_EQ(this->L("q"), this->T(Str(TypeParam('q'))));
    // (pointer, length) keeps inner NUL characters.
    const TypeParam withNul[] = {'a', 0, 'b'};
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
    EXPECT_EQ(2, a.GetCore()->GetRefCount());

    b.Append(static_cast<const TypeParam*>(nullptr), 3);
    b.Append(this->L("").c_str(), -1);
    b += Str();
    EXPECT_EQ(a.GetCore(), b.GetCore()) << "appending nothing must not detach";

    // The first real change: b moves to a new body, and the old one falls back to a single
    // reference held by a.
    b += TypeParam('x');
    EXPECT_NE(a.GetCore(), b.GetCore());
    EXPECT_EQ(1, a.GetCore()->GetRefCount());
    EXPECT_EQ(this->L("abc"), this->T(a));
    EXPECT_EQ(this->L("abcx"), this->T(b));

    Str c = a;
    // GetData hands out a writable pointer, so the shared body must be copied before it returns
    // and not at the write, which the string cannot see.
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
    // The source lies in the body being replaced, so that body must not be freed or overwritten
    // before the characters have been copied.
    s = s.c_str() + 1;
    EXPECT_EQ(this->L("ello"), this->T(s));
    s.AssignCStr(s.c_str() + 2, 2);
    EXPECT_EQ(this->L("lo"), this->T(s));
    s = s;
    EXPECT_EQ(this->L("lo"), this->T(s));
    s = Str(s.c_str(), 1);
    EXPECT_EQ(this->L("l"), this->T(s));

    // The same with a shared body, and through the conversion form.
    Str other = this->S("world");
    Str keep = other;
    // Here the old body has a second owner, so other must get a new one and leave keep at "world".
    other = other.c_str() + 3;
    EXPECT_EQ(this->L("ld"), this->T(other));
    EXPECT_EQ(this->L("world"), this->T(keep));
    keep.AssignCStr(keep.c_str() + 1, 3, nullptr);
    EXPECT_EQ(this->L("orl"), this->T(keep));
}

TYPED_TEST(GenericStringTest, AppendingItsOwnText)
{
    using Str = typename TestFixture::Str;
    Str s = this->S("ab");
    s.Append(s);
    EXPECT_EQ(this->L("abab"), this->T(s));
    // Unshared and large enough to reallocate while reading itself.
    for (int i = 0; i < 6; ++i) {
        // Doubles the text each time: 4 characters become 4 * 64 = 256 after six rounds. The
        // argument points into the body that has to grow, so the old body must last until the copy
        // is done.
        s += s.c_str();
    }
    EXPECT_EQ(256, s.GetLength());
    // The last four characters sit at offset 252 and come from the final append, where a read from
    // a freed body would show.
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
    // The reference covers only two characters of "abc", so it compares as "ab". Its length
    // decides, not the terminator.
    EXPECT_FALSE(abc == zv::GenericStringRef<TypeParam>(abText.c_str(), 2));
    EXPECT_TRUE(abc == zv::GenericStringRef<TypeParam>(abcText.c_str(), 3));
    EXPECT_TRUE(this->S("ab") < abc);
    EXPECT_TRUE(abc > this->S("ab"));
    EXPECT_TRUE(abc <= abc);
    EXPECT_TRUE(abc >= this->S("abb"));
    EXPECT_TRUE(this->S("abd") > abcText.c_str());
    EXPECT_TRUE(abc > zv::GenericStringRef<TypeParam>(abcText.c_str(), 2));
    // A null pointer compares like empty text: equal to an empty string, neither smaller nor
    // greater, and unequal to "abc".
    EXPECT_TRUE(Str() == static_cast<const TypeParam*>(nullptr));
    EXPECT_FALSE(Str() < static_cast<const TypeParam*>(nullptr));
    EXPECT_FALSE(Str() > static_cast<const TypeParam*>(nullptr));
    EXPECT_FALSE(abc == static_cast<const TypeParam*>(nullptr));
}

TEST(GenericString, NarrowOrdersSignedAndWideUnsigned)
{
    // As a signed char 0xE9 is -23 and sorts before 'a', which is 97. As a wide unit it is 233 and
    // sorts after it.
    EXPECT_TRUE(zv::String("\xE9") < zv::String("a"));
    const zv::WChar e[] = {0xE9, 0};
    EXPECT_TRUE(zv::StringW(e) > zv::StringW(ZV_W("a")));
}

TEST(GenericString, CopiesOnManyThreadsKeepTheCount)
{
    const zv::String shared("shared text");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10000; ++i) {
                zv::String copy = shared;
                // Begins on the static empty body, so the assignment also makes the threads
                // release that shared body at the same time.
                zv::String second;
                second = copy;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // All copies ended with their rounds, so only the original reference may be left; a count
    // without atomic updates could end elsewhere.
    EXPECT_EQ(1, shared.GetCore()->GetRefCount());
}

TEST(GenericString, AsciiConvertsExactlyBothWays)
{
    const zv::String narrow("Hello, 123!");
    const zv::StringW wide = narrow.ToStringW();
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("Hello, 123!")), wide.c_str());
    // Starts as true, so the later check shows that the call itself stored false.
    bool usedDefault = true;
    zv::String back;
    back.AssignCStr(wide.c_str(), &usedDefault);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(narrow, back);
    // Converting to the type a string already has returns the same body and copies no text.
    EXPECT_EQ(narrow.GetCore(), narrow.ToStringA().GetCore());
    EXPECT_EQ(wide.GetCore(), wide.ToStringW().GetCore());

    // At most length characters, and never past the terminator.
    zv::StringW limited;
    limited.AssignCStr("abcdef", 3, nullptr);
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("abc")), limited.c_str());
    // The length is only an upper limit: 10 characters are allowed, but the text ends after 2.
    limited.AssignCStr("ab", 10, nullptr);
    EXPECT_EQ(std::basic_string<zv::WChar>(ZV_W("ab")), limited.c_str());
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
        // The code page cannot hold this character, so the result may consist of nothing but '?'.
        if (usedDefault) {
            // One default character per character, or per UTF-16 unit where
            // the system converts units alone.
            EXPECT_GT(narrow.GetLength(), 0);
            EXPECT_EQ(zv::String(narrow.GetLength(), '?'), narrow) << std::hex << int(candidate[0]);
            continue;
        }
        ++representable;
        EXPECT_GT(narrow.GetLength(), 0);
        // An ASCII byte here would mean that a look-alike was put in without setting the flag.
        EXPECT_GT(static_cast<unsigned char>(narrow[0]), 0x7F);
        EXPECT_EQ(wide, narrow.ToStringW()) << std::hex << int(candidate[0]);
    }
    // Needs a code page that holds at least one of the four candidates; under plain ASCII this
    // fails.
    EXPECT_GT(representable, 0) << "no non-ASCII character survived the code page";

    // Mixed text in one piece.
    const zv::WChar mixed[] = {'a', 0x00E9, 'b', 0x3042, 'c', 0};
    bool usedDefault = false;
    zv::String narrow;
    narrow.AssignCStr(mixed, &usedDefault);
    if (!usedDefault) {
        EXPECT_EQ(zv::StringW(mixed), narrow.ToStringW());
    } else {
        // Only the two ends are checked, since the middle depends on which of the two characters
        // the code page lacks.
        EXPECT_EQ('a', narrow[0]);
        EXPECT_EQ('c', narrow[narrow.GetLength() - 1]);
    }
}

TEST(GenericString, MalformedTextThrowsAndKeepsThePreviousText)
{
    // 0xD800 opens a surrogate pair, but 'b' cannot close it.
    const zv::WChar loneSurrogate[] = {'a', 0xD800, 'b', 0};
    zv::String narrow("keep");
    EXPECT_THROW(narrow.AssignCStr(loneSurrogate, nullptr), zv::EncodingException);
    // The old text survives, so the conversion has to succeed before the string gives up its body.
    EXPECT_EQ(zv::String("keep"), narrow);

    // A lead byte without its trail is malformed in UTF-8 and in the
    // double-byte code pages; single-byte code pages accept any byte.
    zv::StringW wide(ZV_W("keep"));
    // Both outcomes are accepted: an exception with the old text kept, or, in a single-byte code
    // page, three characters for three bytes.
    try {
        wide.AssignCStr("ab\xC3", nullptr);
    } catch (const zv::EncodingException&) {
        EXPECT_EQ(zv::StringW(ZV_W("keep")), wide);
        return;
    }
    EXPECT_EQ(3, wide.GetLength());
}

TEST(GenericString, RangesOutsideTheTextFail)
{
    zv::String empty;
    // This case raises the standard exception type, while the constructors below raise the
    // library's own.
    EXPECT_THROW(empty.GetData(), std::out_of_range);
    const zv::String hello("hello");
    // Start 4 and length 2 would end at 6, past the 5 characters. Ranges of another string are
    // refused and not shortened.
    EXPECT_THROW(zv::String(hello, 4, 2), zv::OutOfRangeException);
    EXPECT_THROW(zv::String(hello, -1, 2), zv::OutOfRangeException);
    EXPECT_THROW(zv::String(hello, 6, -1), zv::OutOfRangeException);
    // With one number the value is a length, not a start, and 6 is more than the text has.
    EXPECT_THROW(zv::String(hello, 6), zv::OutOfRangeException);
    EXPECT_EQ(zv::String("o"), zv::String(hello, 4, 1));
    // A start equal to the length is still valid and gives an empty string; 6 is the first start
    // that fails.
    EXPECT_TRUE(zv::String(hello, 5, -1).IsEmpty());
}

}  // namespace
