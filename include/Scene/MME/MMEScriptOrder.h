#pragma once

#include <cstdint>

namespace zv {

// When a scene effect runs, from its STANDARDSGLOBAL ScriptOrder.
enum class MMEScriptOrder : int32_t
{
    Standard = 0,
    Preprocess = 1,
    Postprocess = 2,
};

}  // namespace zv
