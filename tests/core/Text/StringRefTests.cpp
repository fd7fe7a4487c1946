/*
 * Checks a string view that points at characters it does not own, and what strings built from it
 * share or copy. A view made from a string also carries that string's reference-counted body,
 * which the string constructor can adopt; a view of raw characters or a path has none, so its text
 * is copied. The remaining tests show that equality, comparison, copying and slicing stop at the
 * view's length even when the buffer continues. Viewed text has to outlive the view, which is why
 * the buffers are held in locals.
 */
#include "Base/Exception.h"
#include "IO/PathName.h"
#include "Text/StringRef.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zvtest::Lit;

template <typename TChar>
class StringRefTest : public ::testing::Test
{
protected:
    using Ref = zv::GenericStringRef<TChar>;
    using Str = zv::GenericString<TChar>;
    using Text = std::basic_string<TChar>;
    static Text L(const char* text) { return Lit<TChar>(text); }
};

TYPED_TEST_SUITE(StringRefTest, zvtest::CharTypes);

TYPED_TEST(StringRefTest, NullAndEmptyViews)
{
    using Ref = typename TestFixture::Ref;
    const Ref none;
    EXPECT_EQ(nullptr, none.GetBegin());
    EXPECT_EQ(0, none.GetLength());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.IsNullOrEmpty());

    const Ref ofNull(static_cast<const TypeParam*>(nullptr));
    EXPECT_EQ(0, ofNull.GetLength());
    EXPECT_TRUE(ofNull.IsNullOrEmpty());

    const auto empty = this->L("");
    const Ref ofEmpty(empty.c_str());
    // An empty text keeps its pointer, so GetBegin tells it apart from a null view although
    // IsNullOrEmpty is true for both.
    EXPECT_NE(nullptr, ofEmpty.GetBegin());
    EXPECT_TRUE(ofEmpty.IsEmpty());
    EXPECT_TRUE(ofEmpty.IsNullOrEmpty());

    const auto abc = this->L("abc");
    // An end before the begin yields a null, empty view instead of a negative length.
    const Ref reversed(abc.c_str() + 2, abc.c_str());
    EXPECT_EQ(nullptr, reversed.GetBegin());
    EXPECT_EQ(0, reversed.GetLength());
    const Ref range(abc.c_str(), abc.c_str() + 2);
    EXPECT_EQ(2, range.GetLength());
    EXPECT_EQ(abc.c_str() + 2, range.GetEnd());
    EXPECT_EQ(TypeParam('b'), range[1]);
}

TYPED_TEST(StringRefTest, StringsBuiltFromAViewShareTheViewedBody)
{
    using Ref = typename TestFixture::Ref;
    using Str = typename TestFixture::Str;
    const auto text = this->L("shared");
    const Str source(text.c_str());
    const Ref view(source);
    EXPECT_EQ(source.GetCore(), view.GetCore());
    // The view refers to the body without counting as an owner, so the count stays at 1.
    EXPECT_EQ(1, source.GetCore()->GetRefCount());
    {
        // A string does own its body: the count rises to 2 here and returns to 1 when the scope
        // ends.
        const Str shared(view);
        EXPECT_EQ(source.GetCore(), shared.GetCore());
        EXPECT_EQ(2, source.GetCore()->GetRefCount());
    }
    EXPECT_EQ(1, source.GetCore()->GetRefCount());

    const Str fromLiteral{Ref(text.c_str())};
    EXPECT_NE(source.GetCore(), fromLiteral.GetCore());
    EXPECT_EQ(source, fromLiteral);

    // Assignment from a view always copies.
    Str assigned;
    assigned = view;
    EXPECT_NE(source.GetCore(), assigned.GetCore());
    EXPECT_EQ(source, assigned);
}

// A path's view carries no body, so a string built from it is a copy.
TYPED_TEST(StringRefTest, ViewsOfAPathCopyItsText)
{
    using Ref = typename TestFixture::Ref;
    using Str = typename TestFixture::Str;
    const auto text = this->L("dir/file.txt");
    const zv::GenericPathName<TypeParam> path(text.c_str());
    const Ref view(path);
    // Equal pointers show that the view reads the path's own buffer.
    EXPECT_EQ(path.c_str(), view.GetBegin());
    EXPECT_EQ(path.GetLength(), view.GetLength());
    EXPECT_EQ(nullptr, view.GetCore());
    const Str copy(view);
    EXPECT_NE(path.GetString().GetCore(), copy.GetCore());
    EXPECT_EQ(path.GetString(), copy);
}

TYPED_TEST(StringRefTest, EqualityComparesExactlyTheViewedCharacters)
{
    using Ref = typename TestFixture::Ref;
    const auto first = this->L("abX");
    const auto second = this->L("abcdef");
    const auto third = this->L("ab");
    // Both orders are tried so that a prefix does not pass as equal from either side.
    EXPECT_FALSE(Ref(first.c_str(), 2) == Ref(second.c_str(), 3));
    EXPECT_FALSE(Ref(second.c_str(), 3) == Ref(first.c_str(), 2));
    // The third characters, 'X' and 'c', lie outside both views and do not count.
    EXPECT_TRUE(Ref(first.c_str(), 2) == Ref(second.c_str(), 2));
    EXPECT_TRUE(Ref(first.c_str(), 2) == Ref(third.c_str()));
    EXPECT_TRUE(Ref(first.c_str(), 2) != Ref(first.c_str(), 3));
    // Equality goes by content, so a null view equals an empty one that has a pointer.
    EXPECT_TRUE(Ref() == Ref(third.c_str(), 0));
}

TYPED_TEST(StringRefTest, CompareMeasuresTheOtherTextToItsTerminator)
{
    using Ref = typename TestFixture::Ref;
    const auto buffer = this->L("abcdef");
    const auto abc = this->L("abc");
    const auto abd = this->L("abd");
    // The view ends after "abc" although the buffer has no terminator there. A count of -1 below
    // measures only the other text to its terminator, so the 'd' that follows the view must not
    // affect the result.
    const Ref view(buffer.c_str(), 3);
    EXPECT_EQ(0, view.Compare(abc.c_str(), -1, zv::CaseSensitivity::CaseSensitive));
    EXPECT_LT(view.Compare(abd.c_str(), -1, zv::CaseSensitivity::CaseSensitive), 0);
    // A count of 2 stops before 'c' and 'd' differ.
    EXPECT_EQ(0, view.Compare(abd.c_str(), 2, zv::CaseSensitivity::CaseSensitive));
    const auto upper = this->L("ABC");
    EXPECT_EQ(0, view.Compare(upper.c_str(), -1, zv::CaseSensitivity::CaseInsensitive));
}

TYPED_TEST(StringRefTest, CopyToNeedsRoomForTheTerminator)
{
    using Ref = typename TestFixture::Ref;
    const auto buffer = this->L("abcdef");
    const Ref view(buffer.c_str(), 3);
    TypeParam small[3] = {'x', 'x', 'x'};
    EXPECT_THROW(view.CopyTo(small, 3), zv::OutOfRangeException);
    // The size check comes before the first write, so a failed copy leaves the destination as it
    // was.
    EXPECT_EQ(TypeParam('x'), small[0]);
    TypeParam room[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(3, view.CopyTo(room, 4));
    // This comparison reads the array up to a terminator, so it also proves that one was written;
    // the returned 3 does not include it.
    EXPECT_EQ(this->L("abc"), room);
}

TYPED_TEST(StringRefTest, MidStaysInsideTheView)
{
    using Ref = typename TestFixture::Ref;
    const auto buffer = this->L("abcdef");
    const Ref view(buffer.c_str(), 3);
    // A count of -1 means the rest of the view, not of the buffer, so the result is "bc" and not
    // "bcdef".
    EXPECT_EQ(this->L("bc"), view.Mid(1, -1).c_str());
    EXPECT_EQ(this->L("b"), view.Mid(1, 1).c_str());
    // The start is raised to 0 and the count is cut to the three characters available.
    EXPECT_EQ(this->L("abc"), view.Mid(-5, 10).c_str());
    EXPECT_TRUE(view.Mid(3, 1).IsEmpty());
    EXPECT_TRUE(Ref().Mid(0, -1).IsEmpty());
}

TEST(StringRef, ResetForgetsTheBodyOfTheOldText)
{
    const zv::String source("abc");
    zv::StringRef view(source);
    const char* other = "xyz";
    view.Reset(other, 1, 2);
    EXPECT_EQ(other + 1, view.GetBegin());
    EXPECT_EQ(2, view.GetLength());
    // If the old body stayed attached, a string built from this view could adopt "abc" instead of
    // copying "yz".
    EXPECT_EQ(nullptr, view.GetCore());
    EXPECT_EQ(zv::String("yz"), zv::String(view));
}

}  // namespace
