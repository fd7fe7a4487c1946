/*
 * Defines the default depth-stencil state and an equality over its members in which the stencil
 * settings count even while StencilEnabled is false, so two states that draw alike may compare
 * unequal.
 */
#include "Graphics/DepthStencilState.h"

namespace zv {

const DepthStencilState DepthStencilState::Default;

bool DepthStencilState::operator==(const DepthStencilState& other) const
{
    return DepthTestEnabled == other.DepthTestEnabled && DepthWriteEnabled == other.DepthWriteEnabled &&
           DepthTestFunc == other.DepthTestFunc && StencilEnabled == other.StencilEnabled &&
           StencilFunc == other.StencilFunc && StencilReferenceValue == other.StencilReferenceValue &&
           StencilFailOp == other.StencilFailOp && StencilDepthFailOp == other.StencilDepthFailOp &&
           StencilPassOp == other.StencilPassOp;
}

}  // namespace zv
