/*
 * Holds what platform windows share: listeners, client size, active state and cursor visibility.
 * Derived classes report what happened through the On and Send methods, which fill a
 * PlatformEventArgs and pass it to SendPlatformEvent. That calls the window's own OnPlatformEvent
 * hook and then offers the event to the listeners until one takes it.
 */
#include "Platform/PlatformWindow.h"

#include "Base/Environment.h"
#include "Base/Exception.h"
#include "Platform/WindowManagerBase.h"

namespace zv {

PlatformWindow::PlatformWindow(WindowManagerBase* windowManager)
    : mWindowManager(windowManager, true),
      mCursorVisibility(std::make_unique<detail::MouseCursorVisibility>())
{
}

PlatformWindow::~PlatformWindow() = default;

void PlatformWindow::SetCursorVisible(bool visible)
{
    mCursorVisibility->SetVisible(visible, Environment::GetTickCount());
}

void PlatformWindow::AttachEventListener(IEventListener* listener, int priority)
{
    if (listener == nullptr) {
        ZV_THROW(ArgumentException("The listener is null."));
    }
    // The priority is the list's key, so two listeners cannot share one.
    if (mListenerList.ContainsKey(priority)) {
        ZV_THROW(ArgumentException("Priority %d is already attached.", priority));
    }
    mListenerList.Add(priority, listener);
}

void PlatformWindow::DetachEventListener(IEventListener* listener)
{
    // Removal goes by value, so a listener attached under several priorities loses all of them.
    mListenerList.RemoveAllValue(listener);
}

bool PlatformWindow::SendPlatformEvent(const PlatformEventArgs& e)
{
    // The hook runs ahead of the listeners and its outcome does not stop them, so the window sees
    // events that a listener then takes.
    OnPlatformEvent(e);
    for (const auto& entry : mListenerList) {
        if (entry.second->OnEvent(e)) {
            return true;
        }
    }
    return false;
}

PlatformEventArgs PlatformWindow::MakeEvent(PlatformEventType type)
{
    // Value-initialised, so fields that an event type does not fill are zero.
    PlatformEventArgs e{};
    e.type = type;
    e.sender = this;
    return e;
}

bool PlatformWindow::OnClosing()
{
    const bool handled = SendPlatformEvent(MakeEvent(PlatformEventType::Close));
    // A listener that handles Close keeps the program running. Unhandled, it requests the end only
    // for the main window; closing another window has no such effect.
    if (!handled && mWindowManager && mWindowManager->GetMainWindow() == this) {
        mWindowManager->SetEndRequested(true);
    }
    return true;
}

bool PlatformWindow::OnSizeChanged(int width, int height)
{
    mClientSize = Size(width, height);
    PlatformEventArgs e = MakeEvent(PlatformEventType::WindowSizeChanged);
    e.size.width = static_cast<int16_t>(width);
    e.size.height = static_cast<int16_t>(height);
    SendPlatformEvent(e);
    return true;
}

bool PlatformWindow::OnActivate(PlatformWindow* sender, bool active)
{
    // Repeated reports of the same state are dropped, so listeners hear only of changes. The new
    // state is stored before sending, so IsActive is already right inside the handlers.
    if (active == mIsActive) {
        return false;
    }
    mIsActive = active;
    PlatformEventArgs e = MakeEvent(active ? PlatformEventType::WindowActivate : PlatformEventType::WindowDeactivate);
    e.sender = sender;
    return SendPlatformEvent(e);
}

void PlatformWindow::SendKeyEvent(PlatformEventType type, PlatformWindow* sender, Keys keyCode,
                                  ModifierKeys modifierKeys, char keyChar)
{
    PlatformEventArgs e = MakeEvent(type);
    e.sender = sender;
    e.key.keyCode = static_cast<int32_t>(keyCode);
    e.key.modifierKeys = modifierKeys.GetValue();
    e.key.keyChar = keyChar;
    SendPlatformEvent(e);
}

void PlatformWindow::SendMouseWheelEvent(int delta)
{
    PlatformEventArgs e = MakeEvent(PlatformEventType::MouseWheel);
    e.wheel.delta = static_cast<int16_t>(delta);
    SendPlatformEvent(e);
}

void PlatformWindow::OnPlatformEvent(const PlatformEventArgs&)
{
}

}  // namespace zv
