/*
 * Keeps a frame counter for each named virtual button and answers queries from it. UpdateFrame is
 * meant to run once per frame: it clears the values, lets the bindings raise them and then steps
 * the counters. Bindings with one name share one state, whose refCount tells when the last of them
 * is gone. mAnyButtonState is stepped in the same way for all buttons together.
 */
#include "Input/InputController.h"

#include "Base/Exception.h"
#include "Input/InputManager.h"

#include <algorithm>

namespace zv {

InputController::InputController(detail::InputManager* owner) : mOwner(owner) {}

InputController::~InputController() = default;

const InputController::InputState& InputController::FindState(const StringRef& name) const
{
    // Only the button queries come through here; GetAxisValue goes straight to GetState, where an
    // empty name has no special meaning.
    if (name.GetLength() == 0) {
        return mAnyButtonState;
    }
    return GetState(name);
}

const InputController::InputState& InputController::GetState(const StringRef& name) const
{
    const InputState* state = mStates.Find(String(name));
    if (state == nullptr) {
        ZV_THROW(KeyNotFoundException("No virtual button has this name."));
    }
    return *state;
}

bool InputController::IsPressed(const StringRef& name) const
{
    return FindState(name).count > 0;
}

bool InputController::IsTriggered(const StringRef& name) const
{
    return FindState(name).count == 1;
}

bool InputController::IsOffTriggered(const StringRef& name) const
{
    return FindState(name).count == -1;
}

bool InputController::IsRepeated(const StringRef& name) const
{
    const int32_t count = FindState(name).count;
    // With start 30 and interval 5 this is true at counts 1, 35, 40 and so on; 30 itself does not
    // pass.
    return count == 1 || (count > mRepeatStart && count % mRepeatInterval == 0);
}

float InputController::GetAxisValue(const StringRef& name) const
{
    return GetState(name).value;
}

void InputController::AddBinding(InputBinding* binding)
{
    if (binding == nullptr) {
        ZV_THROW(ArgumentException("The binding is null."));
    }
    if (InputState* state = mStates.Find(binding->GetName())) {
        ++state->refCount;
    } else {
        InputState added;
        added.refCount = 1;
        mStates.Add(binding->GetName(), added);
    }
    mBindings.Add(RefPtr<InputBinding>(binding, true));
}

void InputController::RemoveBinding(InputBinding* binding)
{
    const auto found = std::find_if(mBindings.begin(), mBindings.end(),
                                    [binding](const RefPtr<InputBinding>& held) { return held.Get() == binding; });
    if (binding == nullptr || found == mBindings.end()) {
        ZV_THROW(ArgumentException("The binding is not in this pad."));
    }
    // The name outlives the binding's last reference.
    const String name = binding->GetName();
    mBindings.erase(found);
    InputState* state = mStates.Find(name);
    if (state != nullptr && --state->refCount < 1) {
        mStates.Remove(name);
    }
}

void InputController::ClearBindings()
{
    // Walks a copy, because RemoveBinding erases from mBindings.
    const Array<RefPtr<InputBinding>> bindings = mBindings;
    for (int i = bindings.GetCount() - 1; i >= 0; --i) {
        RemoveBinding(bindings[i].Get());
    }
}

void InputController::SetRepeatInterval(int start, int interval)
{
    // An interval of 0 would make IsRepeated divide by zero.
    if (interval < 1 || start < 0) {
        ZV_THROW(ArgumentException("The repeat interval must be at least 1 frame and the start 0 or more."));
    }
    mRepeatStart = start;
    mRepeatInterval = interval;
}

void InputController::UpdateFrame()
{
    // Only the values are cleared; the counts carry over, since they measure how long a button is
    // held.
    for (int i = 0; i < mStates.GetCount(); ++i) {
        mStates.GetValueAt(i).value = 0.0f;
    }
    mAnyButtonState.value = 0.0f;

    for (const RefPtr<InputBinding>& binding : mBindings) {
        float value = mOwner->GetVirtualButtonState(binding->GetSource());
        InputState* state = mStates.Find(binding->GetName());
        if (binding->IsNegate()) {
            value = -value;
        }
        // With a minimum of 0.5 a reading of 0.3 is ignored, and readings of 0.6 and 0.8 leave
        // 0.8. The value starts at 0, so it never becomes negative.
        if (value >= binding->GetMinValue()) {
            state->value = std::max(state->value, value);
        }
    }

    // Stepped after all bindings are read, so a button with two bindings still counts once per
    // frame.
    for (int i = 0; i < mStates.GetCount(); ++i) {
        InputState& state = mStates.GetValueAt(i);
        UpdateState(state);
        if (state.value > 0.0f) {
            mAnyButtonState.value = 1.0f;
        }
    }
    // A second button pressed while another is held does not start this count again.
    UpdateState(mAnyButtonState);
}

void InputController::UpdateState(InputState& state)
{
    // Values of 1, 1, 0, 0 over four frames give counts 1, 2, -1, 0, so the press and the release
    // each show for a single frame.
    if (state.value > 0.0f) {
        ++state.count;
    } else {
        state.count = state.count > 0 ? -1 : 0;
    }
}

}  // namespace zv
