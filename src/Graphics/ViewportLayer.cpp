/*
 * Runs a layer's image effects in list order over a pair of render targets, and takes the layer's
 * size from its owner. PostRender hands both targets to each effect and exchanges them afterwards,
 * so the next effect gets them in opposite roles.
 */
#include "Graphics/ViewportLayer.h"

#include "Base/Assert.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Viewport.h"

#include <utility>
#include <vector>

namespace zv {

ViewportLayer::ViewportLayer() : mOwner(nullptr), mImageEffects(NewObject<ImageEffectList>()) {}

ViewportLayer::~ViewportLayer() = default;

Size ViewportLayer::GetSize() const
{
    ZV_ASSERT(mOwner != nullptr);
    if (mOwner == nullptr) {
        return Size();
    }
    return mOwner->GetSize();
}

void ViewportLayer::PostRender(RenderingContext* context, RefPtr<RenderTarget>& primary,
                               RefPtr<RenderTarget>& secondary)
{
    // A held copy, so that an effect may change the list while it draws.
    std::vector<RefPtr<ImageEffect>> effects;
    for (int i = 0; i < mImageEffects->GetCount(); ++i) {
        effects.emplace_back(mImageEffects->GetAt(i), true);
    }
    for (const RefPtr<ImageEffect>& effect : effects) {
        effect->OnRender(context, primary.Get(), secondary.Get());
        // The caller's own pointers are exchanged: after three effects they have changed places,
        // after two they are back.
        std::swap(primary, secondary);
    }
}

}  // namespace zv
