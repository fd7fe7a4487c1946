#pragma once

#include "Base/Enum.h"

namespace zv {

// How a model load treats what the file names; flags combine by bitwise or.
class ModelCreationFlag : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        // A material texture whose file is missing becomes no texture.
        IgnoreTextureNotFound = 4,
    };
    ZV_FLAGS_CLASS_MEMBERS(ModelCreationFlag);
};

}  // namespace zv
