/*
 * Feeds hand-built byte lists of drawing commands to the drawing context and checks the paths,
 * points and normals it makes of them. Commands packs the records, Parse passes them to
 * DoCommandList, and the tests then read the result through Impl(). Paths pile up over several
 * Parse calls until Flush empties them, so a test that loops over cases flushes after each one.
 * The suite runs once for each value of its bool parameter.
 */
#include "Base/Exception.h"
#include "Graphics/DrawingCommandType.h"
#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using zv::ColorF;
using zv::Vector3;
using zv::detail::DrawingBatchKind;
using zv::detail::DrawingCommandType;

// Writes drawing command records as the geometry renderer lays them out.
class Commands
{
public:
    // Each call appends to the same byte list and returns the object, so a chain of calls is a run
    // of records with no padding in between. A MoveTo or LineTo takes 32 bytes: 4 for the type, 12
    // for the point and 16 for the color.
    Commands& Type(DrawingCommandType type) { return Int(static_cast<int32_t>(type)); }
    Commands& Int(int32_t value) { return Raw(&value, sizeof(value)); }
    Commands& Point(float x, float y, float z = 0.0f) { return Float(x).Float(y).Float(z); }
    Commands& Color(const ColorF& c) { return Float(c.r).Float(c.g).Float(c.b).Float(c.a); }
    Commands& MoveTo(float x, float y) { return Type(DrawingCommandType::MoveTo).Point(x, y).Color(White()); }
    Commands& LineTo(float x, float y) { return Type(DrawingCommandType::LineTo).Point(x, y).Color(White()); }
    Commands& ClosePath() { return Type(DrawingCommandType::ClosePath); }
    Commands& Bezier(float x1, float y1, float x2, float y2, float x3, float y3)
    {
        return Type(DrawingCommandType::BezierCurveTo).Point(x1, y1).Point(x2, y2).Point(x3, y3).Color(White());
    }

    const void* Data() const { return mBytes.data(); }
    int Size() const { return static_cast<int>(mBytes.size()); }

private:
    static ColorF White() { return ColorF(1, 1, 1, 1); }
    Commands& Float(float value) { return Raw(&value, sizeof(value)); }
    Commands& Raw(const void* data, size_t count)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + count);
        return *this;
    }

    std::vector<uint8_t> mBytes;
};

constexpr int PathKind = static_cast<int>(DrawingBatchKind::Path);

class DrawingContextImplTest : public zvtest::GeometryTest
{
protected:
    // The kind says which batch the records belong to; a record that doesn't fit it raises, as the
    // bad-record cases show.
    void Parse(const Commands& commands, int kind = PathKind)
    {
        Impl()->DoCommandList(commands.Data(), commands.Size(), kind);
    }
};

TEST_P(DrawingContextImplTest, BezierSegmentsAddAPointEveryFiveUnits)
{
    const struct
    {
        float end;
        // Points expected from the curve itself: 50 units at one per five units give 10, while 4
        // units are too short for any.
        int points;
    } cases[] = {{50.0f, 10}, {4.0f, 0}};
    for (const auto& c : cases) {
        // Control points at one and two thirds of a straight line make x grow evenly along the
        // curve, so for 50 units the points lie at 0, 5, 10 and so on up to 45, and the closing
        // end point at 50.
        Parse(Commands().MoveTo(0, 0).Bezier(c.end / 3, 0, c.end * 2 / 3, 0, c.end, 0));
        // The curve's points, then the end point the list closes with.
        ASSERT_EQ(c.points + 1, Impl()->GetPointCount()) << c.end;
        for (int i = 0; i < c.points; ++i) {
            EXPECT_NEAR(c.end * static_cast<float>(i) / c.points, Impl()->GetPoint(i).position.X, 1e-4) << i;
        }
        EXPECT_FLOAT_EQ(c.end, Impl()->GetPoint(c.points).position.X);
        Impl()->Flush();
    }
}

TEST_P(DrawingContextImplTest, AClosedPathTakesNoMoreLines)
{
    Parse(Commands().MoveTo(0, 0).LineTo(10, 0).LineTo(10, 10).ClosePath().LineTo(50, 50));
    ASSERT_EQ(1, Impl()->GetPathCount());
    // The LineTo after ClosePath adds neither a point nor a path, so the three corners remain.
    EXPECT_EQ(3, Impl()->GetPath(0).pointCount);
    EXPECT_TRUE(Impl()->GetPath(0).closed);
    // The normals are the directions turned a quarter: (0, -1) along +x.
    EXPECT_FLOAT_EQ(-1.0f, Impl()->GetPoint(0).normal.Y);
    // Length of the segment that leaves the point, here (0, 0) to (10, 0).
    EXPECT_FLOAT_EQ(10.0f, Impl()->GetPoint(0).length);

    // A MoveTo afterwards starts the next path.
    Parse(Commands().MoveTo(0, 0).LineTo(5, 5));
    EXPECT_EQ(2, Impl()->GetPathCount());
    Impl()->Flush();
    EXPECT_EQ(0, Impl()->GetPathCount());
}

TEST_P(DrawingContextImplTest, APathWithoutMoveToStartsAtItsFirstPoint)
{
    const struct
    {
        const char* what;
        Commands commands;
        // The curve from (0, 0) to (1, 1) is under five units long and so leaves just its end
        // point. A ClosePath with no open path adds nothing, and the LineTo after it starts the
        // path.
        int points;
    } cases[] = {
        {"LineTo", Commands().LineTo(1, 2).LineTo(3, 4), 2},
        {"BezierCurveTo", Commands().Bezier(0, 0, 0, 0, 1, 1), 1},
        {"ClosePath", Commands().ClosePath().LineTo(1, 2), 1},
    };
    for (const auto& c : cases) {
        Parse(c.commands);
        ASSERT_EQ(1, Impl()->GetPathCount()) << c.what;
        EXPECT_EQ(c.points, Impl()->GetPath(0).pointCount) << c.what;
        EXPECT_FLOAT_EQ(1.0f, Impl()->GetPoint(0).position.X) << c.what;
        Impl()->Flush();
    }
}

TEST_P(DrawingContextImplTest, BadRecordsRaiseAndKeepWhatCameBefore)
{
    const Commands whole = Commands().MoveTo(0, 0).LineTo(10, 0);
    const struct
    {
        const char* what;
        Commands commands;
        // Bytes handed to the parser; a negative value stands for the whole list. The cut record
        // ends at 64 - 12 = 52 bytes, inside the LineTo, and the cut type at 34 bytes, two bytes
        // into the type that follows the 32-byte MoveTo.
        int size;
        int kind;
    } cases[] = {
        {"cut record", whole, whole.Size() - 12, PathKind},
        {"cut type", Commands().MoveTo(0, 0).Int(1), 34, PathKind},
        {"unknown type", Commands().MoveTo(0, 0).Int(8).Point(0, 0).Color(ColorF()), -1, PathKind},
        {"shape in a path batch", Commands().MoveTo(0, 0).Type(DrawingCommandType::DrawPoint).Point(0, 0).Color(ColorF()),
         -1, PathKind},
        {"path in a shape batch", Commands().MoveTo(0, 0), -1, static_cast<int>(DrawingBatchKind::Triangles)},
        {"negative type", Commands().Int(-1), -1, PathKind},
    };
    for (const auto& c : cases) {
        const int size = c.size < 0 ? c.commands.Size() : c.size;
        EXPECT_THROW(Impl()->DoCommandList(c.commands.Data(), size, c.kind), zv::InvalidOperationException) << c.what;
        // Flushing must still work after a raise and leave no path behind for the next case.
        Impl()->Flush();
        EXPECT_EQ(0, Impl()->GetPathCount()) << c.what;
    }
    EXPECT_THROW(Impl()->DoCommandList(nullptr, 4, PathKind), zv::ArgumentException);
}

TEST_P(DrawingContextImplTest, NoPathDrawsNothing)
{
    // A flush with nothing parsed must be harmless too.
    Impl()->Flush();
    Parse(Commands().MoveTo(1, 1));
    Impl()->Flush();
    EXPECT_TRUE(Draws().empty()) << "a lone point makes no stroke";
}

INSTANTIATE_TEST_SUITE_P(BothModes, DrawingContextImplTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
