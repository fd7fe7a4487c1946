/*
 * Finds the native handle behind a window and shows alert boxes, through a replaceable function
 * or, without one, the system's own box. GetNativeHandle and ShowSystemAlertBox do the platform's
 * share of the work.
 */
#include "Platform/PlatformSupport.h"

#include "Base/Exception.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformWindow.h"

#include <atomic>

namespace zv {

namespace {

// Null: the system's own box.
std::atomic<PlatformSupport::AlertBoxFunction> gAlertBoxFunction{nullptr};

}  // namespace

void* PlatformSupport::GetWindowHandle(PlatformWindow* window)
{
    if (window == nullptr) {
        ZV_THROW(ArgumentException("The window is null."));
    }
    void* handle = GetNativeHandle(window);
    // Under SDL the handle is null for a window of another class and for one whose SDL window has
    // not been created.
    if (handle == nullptr) {
        ZV_THROW(ArgumentException("The window does not belong to this window system."));
    }
    return handle;
}

void PlatformSupport::ShowAlertMessageBox(const char* message)
{
    void* owner = nullptr;
    try {
        PlatformManager* manager = PlatformManager::GetInstance(nullptr);
        if (manager != nullptr && manager->GetMainWindow() != nullptr) {
            owner = GetWindowHandle(manager->GetMainWindow());
        }
    } catch (const Exception&) {
        // The box is shown without an owner then.
        owner = nullptr;
    }
    // Loaded once, so the null test and the call see the same function even if another thread
    // swaps it in between.
    AlertBoxFunction function = gAlertBoxFunction.load();
    (function != nullptr ? function : &ShowSystemAlertBox)(owner, message != nullptr ? message : "");
}

// Returns the previous function so that a caller can put it back; null restores the system's box.
PlatformSupport::AlertBoxFunction PlatformSupport::SetAlertBoxFunction(AlertBoxFunction function)
{
    return gAlertBoxFunction.exchange(function);
}

}  // namespace zv
