#pragma once

#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

namespace zv {

class PlatformWindow;
namespace detail {
class UIManager;
}

// The UI side of one platform window.
class UIFrameWindow : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UIFrameWindow() = default;
    ~UIFrameWindow() override;

    // zv::ArgumentException for a null manager.
    void Initialize(detail::UIManager* manager, PlatformWindow* platformWindow);

    detail::UIManager* GetManager() const { return mManager; }
    PlatformWindow* GetPlatformWindow() const { return mPlatformWindow; }

private:
    detail::UIManager* mManager = nullptr;     // borrowed
    PlatformWindow* mPlatformWindow = nullptr;  // borrowed
};

}  // namespace zv
