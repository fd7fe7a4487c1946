#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Input/InputController.h"
#include "Input/InputDriver.h"
#include "Platform/PlatformEventArgs.h"

#include <atomic>
#include <cstdint>

namespace zv {

class PlatformWindow;

namespace detail {

// Owns the input driver and virtual pad 0, feeds the driver with the events
// nothing else handled, and samples the pad's sources for it. Everything
// runs on the caller's thread; with a window thread only OnEvent moves to
// it, and the driver's tables are made for that (Initialize and Finalize
// must then not overlap the window's message processing).
class InputManager : public RefObject
{
public:
    static constexpr int VirtualPadCount = 1;

    struct ConfigData
    {
        // The window whose native handle the controllers are bound to.
        PlatformWindow* mainWindow = nullptr;
        // A driver to use instead of the platform's; the window is then not
        // needed. Tests hand in a plain driver here.
        RefPtr<InputDriver> driver;
    };

    InputManager();
    ~InputManager() override;
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // The platform driver on the main window (the window's failures, the
    // driver's), pad 0 with the six default bindings. A second call:
    // zv::InvalidOperationException.
    void Initialize(const ConfigData& configData);
    // Harmless when nothing is initialised.
    void Finalize();
    // Ends timed vibrations, then samples every pad.
    void UpdateFrame();
    // Does nothing before Initialize.
    void OnEvent(const PlatformEventArgs& e);

    // 1.0 or 0.0 for keys without modifiers and for mouse buttons, 0.0 for a
    // source without device bit; keys with modifiers and controller sources:
    // zv::NotImplementedException.
    float GetVirtualButtonState(const uint32_t& source) const;
    // Only pad 0 exists (null before Initialize); another index:
    // zv::OutOfRangeException.
    InputController* GetVirtualPad(int index) const;
    InputDriver* GetInputDriver() const { return mInputDriver.Get(); }

    // The given manager, or the first one that finished Initialize and has
    // not been finalised (null when there is none).
    static InputManager* GetInstance(InputManager* manager = nullptr);

private:
    RefPtr<InputDriver> mInputDriver;
    RefPtr<InputController> mVirtualPads[VirtualPadCount];

    static std::atomic<InputManager*> sInstance;
};

}  // namespace detail
}  // namespace zv
