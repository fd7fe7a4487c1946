/*
 * Keeps track of the front renderer now drawing through a shared core, and flushes the former one
 * at a switch so its pending work is drawn first.
 */
#include "Graphics/Text/HiLevelRendererCore.h"

#include "Graphics/IRendererPloxy.h"

namespace zv {
namespace detail {

HiLevelRendererCore::HiLevelRendererCore() : mActiveFrontRenderer(nullptr) {}

HiLevelRendererCore::~HiLevelRendererCore() = default;

void HiLevelRendererCore::ActivateFrontRenderer(IRendererPloxy* frontRenderer)
{
    if (frontRenderer == mActiveFrontRenderer) {
        return;
    }
    if (mActiveFrontRenderer != nullptr) {
        mActiveFrontRenderer->Flush();
    }
    mActiveFrontRenderer = frontRenderer;
}

}  // namespace detail
}  // namespace zv
