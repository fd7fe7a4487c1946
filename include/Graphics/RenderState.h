#pragma once

#include "Graphics/BlendFactor.h"
#include "Graphics/BlendOp.h"
#include "Graphics/CullingMode.h"
#include "Graphics/FillMode.h"

namespace zv {

// Blend, cull, fill and alpha-test state. One pair of factors serves colour
// and alpha alike.
struct RenderState
{
    static const RenderState Default;

    bool AlphaBlendEnabled = false;
    BlendOp BlendOperation = BlendOp::Add;
    BlendFactor SourceBlend = BlendFactor::One;
    BlendFactor DestinationBlend = BlendFactor::Zero;
    CullingMode Culling = CullingMode::Back;
    FillMode Fill = FillMode::Solid;
    bool AlphaTestEnabled = true;

    bool operator==(const RenderState& other) const;
    bool operator!=(const RenderState& other) const { return !(*this == other); }
};

}  // namespace zv
