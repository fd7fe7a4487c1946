#pragma once

#include "Base/Array.h"
#include "Base/Point.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Input/IJoystickDevice.h"
#include "Input/JoystickDeviceState.h"
#include "Platform/Keys.h"
#include "Platform/MouseButton.h"
#include "Platform/PlatformEventArgs.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zv {

// The keyboard and mouse as the platform events report them, and the game
// controllers that the platform driver found at start-up.
//
// OnEvent may run on the window thread while the frame update reads the
// tables; every entry is an atomic value read and written whole, so a
// sample sees an event of this frame or of the next. The controller list
// belongs to the caller's thread.
class InputDriver : public RefObject
{
public:
    static constexpr int MouseButtonTableSize = 6;

    InputDriver();
    ~InputDriver() override;
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;

    virtual void ResetState();
    // Values outside the key and button tables are ignored.
    virtual void OnEvent(const PlatformEventArgs& e);

    // False for values outside the tables.
    bool GetKeyState(Keys key) const;
    bool GetMouseState(MouseButton button) const;
    Point GetMousePosition() const;
    int GetMouseWheel() const { return mMouseWheel.load(); }

    int GetJoystickCount() const { return mJoysticks.GetCount(); }
    // An index outside 0 to count - 1: zv::OutOfRangeException.
    void GetJoystickState(int index, JoystickDeviceState& state) const;
    void StartVibration(int index, int power, int time);
    void StopVibration(int index);
    // Lets every controller end a timed vibration; once per frame.
    void UpdateJoysticks();
    // Null: zv::ArgumentException.
    void AddJoystick(const RefPtr<detail::IJoystickDevice>& device);
    virtual void ReleaseJoysticks();

private:
    using EventHandler = void (InputDriver::*)(const PlatformEventArgs& e);
    struct EventEntry
    {
        PlatformEventType type;
        EventHandler handler;
    };
    // What each event kind does; kinds not listed change nothing.
    static const EventEntry EventTable[];

    void OnMouseDown(const PlatformEventArgs& e);
    void OnMouseUp(const PlatformEventArgs& e);
    void OnMouseMove(const PlatformEventArgs& e);
    void OnMouseWheel(const PlatformEventArgs& e);
    void OnKeyDown(const PlatformEventArgs& e);
    void OnKeyUp(const PlatformEventArgs& e);
    detail::IJoystickDevice* GetJoystick(int index) const;

    std::array<std::atomic<bool>, KeysTableSize> mKeyStates;
    std::array<std::atomic<bool>, MouseButtonTableSize> mMouseButtonStates;
    // x in the low 32 bits, y in the high ones, so the pair changes at once.
    std::atomic<uint64_t> mMousePosition{0};
    std::atomic<int32_t> mMouseWheel{0};
    Array<RefPtr<detail::IJoystickDevice>> mJoysticks;
};

}  // namespace zv
