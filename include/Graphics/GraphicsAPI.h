#pragma once

#include "Base/Enum.h"

namespace zv {

// The device interface the graphics manager draws with.
class GraphicsAPI final : public Enum
{
public:
    enum : int32_t
    {
        DirectX9 = 0,
        OpenGL = 1,
    };
    ZV_ENUM_CLASS_MEMBERS(GraphicsAPI);
};

}  // namespace zv
