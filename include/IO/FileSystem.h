#pragma once

#include "IO/SeekOrigin.h"

#include <cstdint>

namespace zv {

// Static functions over the file system.
class FileSystem
{
public:
    // The position a seek reaches from current in a stream of length bytes,
    // clamped to [0, length]. Origins other than Current and End count from
    // the beginning.
    static int64_t CalculateSeekPoint(int64_t current, int64_t length, int64_t offset, SeekOrigin origin);
};

}  // namespace zv
