#pragma once

#include "Graphics/DepthStencilState.h"
#include "Graphics/RenderState.h"
#include "Reflection/ReflectionObject.h"

namespace zv {
namespace detail {

class IContext;

// Keeps a context's render and depth-stencil states for a scope and sets
// them back through the context's setters when it ends.
class RenderStateBlock : public tr::ReflectionObject
{
public:
    explicit RenderStateBlock(IContext* context);
    ~RenderStateBlock() override;

    // Sets the states back now, so that a failure of the drawing this
    // flushes reaches the caller; the destructor then has nothing to do.
    void Restore();

private:
    IContext* mContext;
    RenderState mRenderState;
    DepthStencilState mDepthStencilState;
    bool mRestored = false;
};

}  // namespace detail
}  // namespace zv
