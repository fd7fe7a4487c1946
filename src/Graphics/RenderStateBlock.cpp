#include "Graphics/RenderStateBlock.h"

#include "Graphics/IContext.h"

namespace zv {
namespace detail {

RenderStateBlock::RenderStateBlock(IContext* context)
    : mContext(context),
      mRenderState(context->GetRenderState()),
      mDepthStencilState(context->GetDepthStencilState())
{
}

RenderStateBlock::~RenderStateBlock()
{
    if (mRestored) {
        return;
    }
    // Reached only while another exception unwinds the scope: that one is
    // the failure the caller sees.
    try {
        Restore();
    } catch (...) {
        mRestored = true;
    }
}

void RenderStateBlock::Restore()
{
    mRestored = true;
    mContext->SetRenderState(mRenderState);
    mContext->SetDepthStencilState(mDepthStencilState);
}

}  // namespace detail
}  // namespace zv
