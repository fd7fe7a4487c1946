#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/SortedArray.h"
#include "Input/InputBinding.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"

#include <cstdint>

namespace zv {

namespace detail {
class InputManager;
}

// A virtual pad: named virtual buttons, each fed by the bindings of that
// name, sampled once per frame. Used on the caller's thread only.
class InputController : public RefObject
{
public:
    struct InputState
    {
        float value = 0.0f;
        // Consecutive frames with a positive value; -1 in the first frame
        // after a release; 0 otherwise.
        int32_t count = 0;
        // How many bindings of the pad use the name.
        int32_t refCount = 0;
    };

    static constexpr int DefaultRepeatStart = 20;
    static constexpr int DefaultRepeatInterval = 5;

    // The owner samples the sources and is not counted.
    explicit InputController(detail::InputManager* owner);
    ~InputController() override;

    // The empty name reads the any-button state. A name without state:
    // zv::KeyNotFoundException.
    bool IsPressed(const StringRef& name) const;
    bool IsTriggered(const StringRef& name) const;
    bool IsOffTriggered(const StringRef& name) const;
    bool IsRepeated(const StringRef& name) const;
    // Looks the name up directly: the empty name has no any-button value.
    float GetAxisValue(const StringRef& name) const;

    // Null: zv::ArgumentException.
    void AddBinding(InputBinding* binding);
    // A binding that is not in the pad: zv::ArgumentException.
    void RemoveBinding(InputBinding* binding);
    void ClearBindings();
    int GetBindingCount() const { return mBindings.GetCount(); }
    int GetStateCount() const { return mStates.GetCount(); }

    // In frames; an interval below 1 (or a negative start):
    // zv::ArgumentException, nothing changed.
    void SetRepeatInterval(int start, int interval);
    int GetRepeatStart() const { return mRepeatStart; }
    int GetRepeatInterval() const { return mRepeatInterval; }

    // Samples every binding through the owner. A sampler failure leaves
    // this frame's values of the states before it.
    void UpdateFrame();

private:
    const InputState& FindState(const StringRef& name) const;
    const InputState& GetState(const StringRef& name) const;
    static void UpdateState(InputState& state);

    detail::InputManager* mOwner;
    Array<RefPtr<InputBinding>> mBindings;
    SortedArray<String, InputState> mStates;
    InputState mAnyButtonState;
    int32_t mRepeatStart = DefaultRepeatStart;
    int32_t mRepeatInterval = DefaultRepeatInterval;
};

}  // namespace zv
