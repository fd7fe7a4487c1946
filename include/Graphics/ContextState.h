#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/ContextStateFlags.h"
#include "Graphics/DepthStencilState.h"
#include "Graphics/RenderState.h"

namespace zv {

class Shader;
class ShaderPass;
class Texture;

namespace detail {

// What a drawing context asks the renderer for. The record holds one
// reference to each target, the depth buffer and the shader that owns the
// pass; the pass itself is borrowed from that shader.
struct ContextState
{
    static constexpr int MaxRenderTargets = 4;

    ContextState();
    ~ContextState();
    ContextState(const ContextState& other);
    ContextState& operator=(const ContextState& other);

    RenderState renderState;
    DepthStencilState depthStencilState;
    RefPtr<Texture> depthBuffer;
    Rect viewport;
    ContextStateFlags modified;
    RefPtr<Texture> renderTargets[MaxRenderTargets];
    RefPtr<Shader> shader;
    ShaderPass* shaderPass = nullptr;
};

}  // namespace detail
}  // namespace zv
