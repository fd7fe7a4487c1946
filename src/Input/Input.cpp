/*
 * Forwards static button and axis queries to virtual pad 0 of the input manager. The two helpers
 * turn a missing manager or pad into an InvalidOperationException, so callers need no null check.
 * GetController makes only the first of these checks and returns the manager's answer for the
 * index as it is.
 */
#include "Input/Input.h"

#include "Base/Exception.h"
#include "Input/InputController.h"
#include "Input/InputManager.h"

namespace zv {

namespace {

detail::InputManager& GetManager()
{
    detail::InputManager* manager = detail::InputManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("The input manager is not initialised."));
    }
    return *manager;
}

InputController& GetPad0()
{
    InputController* pad = GetManager().GetVirtualPad(0);
    if (pad == nullptr) {
        ZV_THROW(InvalidOperationException("The input manager is not initialised."));
    }
    return *pad;
}

}  // namespace

// An empty name asks about all buttons of the pad together.
bool Input::IsPressed(const StringRef& name)
{
    return GetPad0().IsPressed(name);
}

bool Input::IsTriggered(const StringRef& name)
{
    return GetPad0().IsTriggered(name);
}

bool Input::IsOffTriggered(const StringRef& name)
{
    return GetPad0().IsOffTriggered(name);
}

bool Input::IsRepeated(const StringRef& name)
{
    return GetPad0().IsRepeated(name);
}

float Input::GetAxisValue(const StringRef& name)
{
    return GetPad0().GetAxisValue(name);
}

InputController* Input::GetController(int index)
{
    return GetManager().GetVirtualPad(index);
}

}  // namespace zv
