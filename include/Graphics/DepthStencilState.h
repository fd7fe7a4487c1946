/*
 * Carries the depth and stencil settings as one comparable value, so a renderer can tell requested
 * from current state.
 */
#pragma once

#include "Graphics/CompareFunc.h"
#include "Graphics/StencilOp.h"

#include <cstdint>

namespace zv {

// Depth and stencil test state.
struct DepthStencilState
{
    static const DepthStencilState Default;

    bool DepthTestEnabled = true;
    bool DepthWriteEnabled = true;
    // Equal depths pass too: 0.5 over a stored 0.5 is drawn.
    CompareFunc DepthTestFunc = CompareFunc::LessEqual;
    bool StencilEnabled = false;
    CompareFunc StencilFunc = CompareFunc::Always;
    uint8_t StencilReferenceValue = 0;
    StencilOp StencilFailOp = StencilOp::Keep;
    StencilOp StencilDepthFailOp = StencilOp::Keep;
    StencilOp StencilPassOp = StencilOp::Keep;

    // A field left out of this comparison could change without the renderer noticing.
    bool operator==(const DepthStencilState& other) const;
    bool operator!=(const DepthStencilState& other) const { return !(*this == other); }
};

}  // namespace zv
