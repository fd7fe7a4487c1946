/*
 * Keeps the latest keyboard, mouse and controller state for others to poll. Platform events enter
 * through OnEvent, which finds the handler in a table and lets it overwrite one atomic value; the
 * getters read those same values back, so only the newest state is seen and nothing is queued.
 * Controllers work differently: they are held as device objects, and a query goes straight to the
 * device at the given index.
 */
#include "Input/InputDriver.h"

#include "Base/Exception.h"

namespace zv {

namespace {

uint64_t PackPosition(int x, int y)
{
    // Both halves share one 64-bit word so that a reader never pairs an old x with a new y. Going
    // through uint32_t stops a negative x from spilling sign bits into y: x = -1, y = 2 packs to
    // 0x00000002FFFFFFFF.
    return static_cast<uint32_t>(x) | (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32);
}

template <size_t N>
void SetEntry(std::array<std::atomic<bool>, N>& table, int32_t index, bool down)
{
    // An index outside the table is dropped, since key and button numbers come straight from the
    // event; GetEntry reports such an index as up.
    if (index >= 0 && static_cast<size_t>(index) < N) {
        table[static_cast<size_t>(index)].store(down);
    }
}

template <size_t N>
bool GetEntry(const std::array<std::atomic<bool>, N>& table, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N && table[static_cast<size_t>(index)].load();
}

}  // namespace

const InputDriver::EventEntry InputDriver::EventTable[] = {
    {PlatformEventType::MouseDown, &InputDriver::OnMouseDown},
    {PlatformEventType::MouseUp, &InputDriver::OnMouseUp},
    {PlatformEventType::MouseMove, &InputDriver::OnMouseMove},
    {PlatformEventType::MouseWheel, &InputDriver::OnMouseWheel},
    {PlatformEventType::KeyDown, &InputDriver::OnKeyDown},
    {PlatformEventType::KeyUp, &InputDriver::OnKeyUp},
};

InputDriver::InputDriver()
{
    ResetState();
}

InputDriver::~InputDriver() = default;

void InputDriver::ResetState()
{
    for (std::atomic<bool>& key : mKeyStates) {
        key.store(false);
    }
    for (std::atomic<bool>& button : mMouseButtonStates) {
        button.store(false);
    }
    mMousePosition.store(0);
    mMouseWheel.store(0);
}

void InputDriver::OnEvent(const PlatformEventArgs& e)
{
    // An event type without a row in the table is ignored.
    for (const EventEntry& entry : EventTable) {
        if (entry.type == e.type) {
            (this->*entry.handler)(e);
            return;
        }
    }
}

void InputDriver::OnMouseDown(const PlatformEventArgs& e)
{
    SetEntry(mMouseButtonStates, e.mouse.button, true);
}

void InputDriver::OnMouseUp(const PlatformEventArgs& e)
{
    SetEntry(mMouseButtonStates, e.mouse.button, false);
}

// Moves over the window frame too, whose coordinates lie outside the client
// area; button events leave the position alone.
void InputDriver::OnMouseMove(const PlatformEventArgs& e)
{
    mMousePosition.store(PackPosition(e.mouse.x, e.mouse.y));
}

// The last movement, not a sum.
void InputDriver::OnMouseWheel(const PlatformEventArgs& e)
{
    mMouseWheel.store(e.wheel.delta);
}

// Whatever the modifiers.
void InputDriver::OnKeyDown(const PlatformEventArgs& e)
{
    SetEntry(mKeyStates, e.key.keyCode, true);
}

void InputDriver::OnKeyUp(const PlatformEventArgs& e)
{
    SetEntry(mKeyStates, e.key.keyCode, false);
}

bool InputDriver::GetKeyState(Keys key) const
{
    return GetEntry(mKeyStates, static_cast<int32_t>(key));
}

bool InputDriver::GetMouseState(MouseButton button) const
{
    return GetEntry(mMouseButtonStates, button.GetValue());
}

Point InputDriver::GetMousePosition() const
{
    const uint64_t packed = mMousePosition.load();
    // Narrowing to 32 bits and then to signed restores negative coordinates, undoing PackPosition.
    return Point(static_cast<int32_t>(static_cast<uint32_t>(packed)),
                 static_cast<int32_t>(static_cast<uint32_t>(packed >> 32)));
}

detail::IJoystickDevice* InputDriver::GetJoystick(int index) const
{
    return mJoysticks.GetAt(index).Get();
}

void InputDriver::GetJoystickState(int index, JoystickDeviceState& state) const
{
    // The index must name a controller that is held, because the result is used without a null
    // check.
    GetJoystick(index)->GetJoystickDeviceState(state);
}

void InputDriver::StartVibration(int index, int power, int time)
{
    GetJoystick(index)->StartVibration(power, time);
}

void InputDriver::StopVibration(int index)
{
    GetJoystick(index)->StopVibration();
}

void InputDriver::UpdateJoysticks()
{
    for (const RefPtr<detail::IJoystickDevice>& joystick : mJoysticks) {
        joystick->Update();
    }
}

void InputDriver::AddJoystick(const RefPtr<detail::IJoystickDevice>& device)
{
    // Refusing null here lets UpdateJoysticks call the entries unchecked.
    if (!device) {
        ZV_THROW(ArgumentException("The controller is null."));
    }
    mJoysticks.Add(device);
}

void InputDriver::ReleaseJoysticks()
{
    mJoysticks.Clear();
}

}  // namespace zv
