#pragma once

#include <cstdint>

namespace zv::tr {

// The kind of value a Variant holds. 9 is not used.
enum class VariantType : int32_t
{
    Null = 0,
    Bool = 1,
    Int32 = 2,
    UInt32 = 3,
    Float = 4,
    Double = 5,
    String = 6,
    Enum = 7,
    Struct = 8,
    Object = 10,
    ArrayObject = 11,
};

}  // namespace zv::tr
