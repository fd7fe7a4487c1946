#pragma once

#include "Base/RefObject.h"

namespace zv {
namespace detail {

class IRendererPloxy;

// The base of a renderer core that several front ends share: before another
// front end starts to batch into the core, the previous one draws what it
// has batched. Main thread only.
class HiLevelRendererCore : public RefObject
{
public:
    HiLevelRendererCore();
    ~HiLevelRendererCore() override;

    void ActivateFrontRenderer(IRendererPloxy* frontRenderer);
    IRendererPloxy* GetActiveFrontRenderer() const { return mActiveFrontRenderer; }

private:
    IRendererPloxy* mActiveFrontRenderer;  // not owned
};

}  // namespace detail
}  // namespace zv
