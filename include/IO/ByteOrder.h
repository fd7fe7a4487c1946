#pragma once

namespace zv {

// Order of the bytes of a multi-byte integer in memory or in a file.
enum class ByteOrder : int
{
    LittleEndian = 0,
    BigEndian = 1,
};

}  // namespace zv
