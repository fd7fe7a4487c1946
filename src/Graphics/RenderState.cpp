/*
 * Defines the default render state and a comparison over seven fields; a field left out of it
 * would let differing states compare equal.
 */
#include "Graphics/RenderState.h"

namespace zv {

const RenderState RenderState::Default;

bool RenderState::operator==(const RenderState& other) const
{
    return AlphaBlendEnabled == other.AlphaBlendEnabled && BlendOperation == other.BlendOperation &&
           SourceBlend == other.SourceBlend && DestinationBlend == other.DestinationBlend &&
           Culling == other.Culling && Fill == other.Fill && AlphaTestEnabled == other.AlphaTestEnabled;
}

}  // namespace zv
