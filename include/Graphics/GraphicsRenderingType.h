#pragma once

#include "Base/Enum.h"

namespace zv {

class GraphicsRenderingType final : public Enum
{
public:
    enum : int32_t
    {
        // Drawing commands run on the caller's thread.
        Immediate = 0,
        // They are recorded and run on the rendering thread.
        Threaded = 1,
    };
    ZV_ENUM_CLASS_MEMBERS(GraphicsRenderingType);
};

}  // namespace zv
