#pragma once

namespace zv {

// The point a seek offset is measured from.
enum class SeekOrigin : int
{
    Begin = 0,
    Current = 1,
    End = 2,
};

}  // namespace zv
