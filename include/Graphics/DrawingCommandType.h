#pragma once

#include "Graphics/DrawingBatchKind.h"

#include <cstddef>
#include <cstdint>

namespace zv {
namespace detail {

// The first 32 bits of each record of a drawing command list. Points are
// three floats, colours four, rectangles four (x, y, width, height); all
// little-endian, records back to back.
enum class DrawingCommandType : int32_t
{
    MoveTo = 0,
    LineTo = 1,
    BezierCurveTo = 2,
    DrawPoint = 3,
    DrawLine = 4,
    DrawTriangle = 5,
    DrawRectangle = 6,
    ClosePath = 7,
};

struct DrawingCommandInfo
{
    DrawingBatchKind batchKind;
    size_t recordSize;
};

constexpr int DrawingCommandTypeCount = 8;

// By command type.
constexpr DrawingCommandInfo DrawingCommandTable[DrawingCommandTypeCount] = {
    {DrawingBatchKind::Path, 32},       // MoveTo: point, colour
    {DrawingBatchKind::Path, 32},       // LineTo: point, colour
    {DrawingBatchKind::Path, 56},       // BezierCurveTo: two control points, end point, colour
    {DrawingBatchKind::Points, 32},     // DrawPoint: point, colour
    {DrawingBatchKind::Lines, 60},      // DrawLine: start, end, start colour, end colour
    {DrawingBatchKind::Triangles, 88},  // DrawTriangle: three points, three colours
    {DrawingBatchKind::Triangles, 36},  // DrawRectangle: rectangle, colour
    {DrawingBatchKind::Path, 4},        // ClosePath
};

}  // namespace detail
}  // namespace zv
