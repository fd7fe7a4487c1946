/*
 * Holds requested states apart from applied ones, so FlushStates calls the back end only for a
 * state that differs.
 */
#include "Graphics/Device/IRenderer.h"

namespace zv {
namespace Driver {

void IRenderer::SetDepthStencilState(const DepthStencilState& state)
{
    mRequestedDepthStencilState = state;
}

void IRenderer::FlushStates()
{
    if (mRequestedRenderState != mCurrentRenderState) {
        // The current state is updated after the hook, so if the hook throws, the next flush tries
        // again.
        OnUpdateRenderState(mRequestedRenderState, mCurrentRenderState, false);
        mCurrentRenderState = mRequestedRenderState;
    }
    if (mRequestedDepthStencilState != mCurrentDepthStencilState) {
        OnUpdateDepthStencilState(mRequestedDepthStencilState, mCurrentDepthStencilState, false);
        mCurrentDepthStencilState = mRequestedDepthStencilState;
    }
}

}  // namespace Driver
}  // namespace zv
