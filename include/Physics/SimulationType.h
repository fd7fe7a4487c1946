#pragma once

#include "Base/Enum.h"

namespace zv::Physics {

// How the physics manager steps its world: synchronously inside the frame
// update, or (any other value) asynchronously, a mode that only checks
// that no step is still running.
class SimulationType : public Enum
{
public:
    enum : int32_t
    {
        Sync = 0,
        Async = 1,
    };
    ZV_ENUM_CLASS_MEMBERS(SimulationType);
};

}  // namespace zv::Physics
