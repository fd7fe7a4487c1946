#pragma once

#include <cstdint>

namespace zv {

// The kind of a token of the JSON pull reader.
enum class JsonToken : int32_t
{
    None = 0,
    StartObject = 1,
    EndObject = 2,
    StartArray = 3,
    EndArray = 4,
    PropertyName = 5,
    Number = 6,
    Null = 7,
    Boolean = 8,
    String = 9,
};

}  // namespace zv
