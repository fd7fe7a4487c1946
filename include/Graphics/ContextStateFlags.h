#pragma once

#include "Base/Enum.h"

namespace zv {
namespace detail {

// The parts of a drawing context's state that changed since the last push.
class ContextStateFlags : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        // Render and depth-stencil states, targets, depth buffer, viewport.
        CommonState = 1,
        ShaderPass = 2,
        All = 0xFFFF,
    };
    ZV_FLAGS_CLASS_MEMBERS(ContextStateFlags);
};

}  // namespace detail
}  // namespace zv
