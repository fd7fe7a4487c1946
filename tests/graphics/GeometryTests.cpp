/*
 * Checks the integer and float geometry types: how clipping treats rectangles that do not meet or
 * whose edges leave the int range, which points a float rectangle contains, and what the constants
 * hold.
 */
#include "Base/Point.h"
#include "Base/PointF.h"
#include "Base/Rect.h"
#include "Base/RectF.h"
#include "Base/Size.h"
#include "Base/SizeF.h"
#include "Base/ThicknessF.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using zv::Rect;
using zv::RectF;

TEST(Geometry, ClipIsIntersectionAndApartRectanglesGoNegative)
{
    struct Case
    {
        Rect rect;
        Rect clip;
        Rect expected;
    };
    // Clipping takes the larger near edge and the smaller far edge and does not stop at empty. In
    // the fourth case the left edge is max(10, 0) = 10 and the right edge min(12, 8) = 8, so the
    // width is -2.
    const Case cases[] = {
        {Rect(-5, -5, 10, 10), Rect(0, 0, 8, 8), Rect(0, 0, 5, 5)},
        {Rect(2, 3, 4, 4), Rect(0, 0, 8, 8), Rect(2, 3, 4, 4)},
        {Rect(5, 5, 10, 10), Rect(0, 0, 8, 8), Rect(5, 5, 3, 3)},
        {Rect(10, 1, 2, 2), Rect(0, 0, 8, 8), Rect(10, 1, -2, 2)},
        {Rect(0, -9, 3, 4), Rect(0, 0, 8, 8), Rect(0, 0, 3, -5)},
    };
    for (const Case& c : cases) {
        // Clip() changes the rectangle in place, so each case works on a copy and the original
        // remains for the message.
        Rect clipped = c.rect;
        clipped.Clip(c.clip);
        EXPECT_EQ(c.expected, clipped) << c.rect.x << "," << c.rect.y;
    }
}

// Under UBSan an edge added in int would stop the test; the far edges lie
// past INT_MAX or below INT_MIN here.
TEST(Geometry, ClipAtTheIntEdges)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    struct Case
    {
        Rect rect;
        Rect clip;
        Rect expected;
    };
    // A size too low for int is held at Min. In the sixth case the edges are Max and Min + 1, and
    // their difference, about -2^32, becomes Min. In the fifth the far edge is Min + Max = -1,
    // which gives a plain -1.
    const Case cases[] = {
        {Rect(1, 1, Max, Max), Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)},
        {Rect(0, 0, Max, Max), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4)},
        {Rect(-1, -1, Max, Max), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4)},
        {Rect(Max, Max, Max, Max), Rect(0, 0, 4, 4), Rect(Max, Max, 4 - Max, 4 - Max)},
        {Rect(Min, Min, Max, Max), Rect(0, 0, 4, 4), Rect(0, 0, -1, -1)},
        {Rect(Max, 0, 1, 1), Rect(Min, 0, 1, 1), Rect(Max, 0, Min, 1)},
        {Rect(Min, Min, 0, 0), Rect(Max, Max, Max, Max), Rect(Max, Max, Min, Min)},
        {Rect(Max - 1, 0, Max, 1), Rect(Max - 2, 0, 2, 1), Rect(Max - 1, 0, 1, 1)},
        {Rect(Min, Min, Max, Max), Rect(Min, Min, Max, Max), Rect(Min, Min, Max, Max)},
    };
    for (const Case& c : cases) {
        Rect clipped = c.rect;
        clipped.Clip(c.clip);
        EXPECT_EQ(c.expected, clipped) << c.rect.x << "," << c.rect.y << " " << c.clip.x << "," << c.clip.y;
    }
    // The far edges come back as 64-bit sums, so they are exact even where int would overflow.
    EXPECT_EQ(int64_t(Max) + Max, Rect(Max, 0, Max, 0).GetRight());
    EXPECT_EQ(int64_t(Min) + Min, Rect(0, Min, 0, Min).GetBottom());
}

TEST(Geometry, RectFContainsBothEdgesAndNothingWhenNegative)
{
    const RectF rect(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(rect.Contains(1.0f, 2.0f));
    // The far corner, 1 + 3 = 4 and 2 + 4 = 6, counts as inside. By the same rule a zero-sized
    // rectangle contains its own corner.
    EXPECT_TRUE(rect.Contains(4.0f, 6.0f));
    EXPECT_FALSE(rect.Contains(4.01f, 6.0f));
    EXPECT_FALSE(rect.Contains(0.99f, 3.0f));
    EXPECT_FALSE(RectF(0.0f, 0.0f, -1.0f, 5.0f).Contains(0.0f, 0.0f));
    // Whole is marked by a size of -1, and Contains() treats it like any other negative size.
    EXPECT_FALSE(RectF::Whole.Contains(0.0f, 0.0f));
    EXPECT_TRUE(RectF::Zero.Contains(0.0f, 0.0f));
}

TEST(Geometry, Constants)
{
    EXPECT_EQ(zv::Size(0, 0), zv::Size::Zero);
    EXPECT_EQ(zv::Point(0, 0), zv::Point::Zero);
    EXPECT_EQ(Rect(0, 0, 0, 0), Rect::Zero);
    EXPECT_EQ(Rect(0, 0, -1, -1), Rect::Whole);
    EXPECT_EQ(RectF(0.0f, 0.0f, -1.0f, -1.0f), RectF::Whole);
    EXPECT_EQ(zv::PointF(0.0f, 0.0f), zv::PointF::Zero);
    EXPECT_EQ(zv::ThicknessF(0.0f, 0.0f, 0.0f, 0.0f), zv::ThicknessF::Zero);
    EXPECT_TRUE(zv::SizeF::Auto.IsAuto());
    EXPECT_FALSE(zv::SizeF::Zero.IsAuto());
    // Four different values, so that two swapped constructor parameters would show.
    const zv::ThicknessF margin(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(1.0f, margin.left);
    EXPECT_EQ(2.0f, margin.top);
    EXPECT_EQ(3.0f, margin.right);
    EXPECT_EQ(4.0f, margin.bottom);
}

}  // namespace
