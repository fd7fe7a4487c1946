#pragma once

#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

class ShaderVariable;

// What the effect build learned about one variable: the value it receives
// and, for control objects and lights, where that value comes from.
struct MMEShaderVariable
{
    // The shader owns it.
    ShaderVariable* variable = nullptr;
    int32_t kind = 0;
    // Control objects: the node's name, and the frame or morph an item
    // names.
    String objectName;
    String itemName;
    // Lights: how many elements the variable takes, one per light.
    int32_t lightCount = 0;
    bool isLightArray = false;
    bool isLightMatrix = false;
};

}  // namespace zv
