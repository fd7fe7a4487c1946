#pragma once

#include "Scene/Sprite2D.h"

namespace zv::capi {

// The sprite the exported interface creates. It adds nothing: reflection
// sees a Sprite2D, so the binding data of Sprite2D applies to it.
class ZVWISprite2D : public Sprite2D
{
public:
    ZVWISprite2D() = default;
    ~ZVWISprite2D() override = default;
};

}  // namespace zv::capi
