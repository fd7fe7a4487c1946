#pragma once

#include "Reflection/ReflectionObject.h"

#include <cstdint>

namespace zv {

// How an area is filled by the 2D drawing code. Shared by reference:
// styles and elements compare brushes by identity and never copy them.
class Brush : public tr::ReflectionObject
{
public:
    ~Brush() override = default;

    // 1 colour, 2 texture, 3 frame texture: what the geometry renderer
    // copies from the brush.
    virtual int32_t GetType() const = 0;

protected:
    Brush() = default;
};

}  // namespace zv
