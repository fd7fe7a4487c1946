#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Base/SortedArray.h"
#include "Platform/IEventListener.h"
#include "Platform/Keys.h"
#include "Platform/ModifierKeys.h"
#include "Platform/MouseCursorVisibility.h"
#include "Platform/PlatformEventArgs.h"
#include "Reflection/ReflectionObject.h"
#include "Text/GenericString.h"

#include <memory>

namespace zv {

class WindowManagerBase;

// The engine's object for one system window: client size, active flag and
// the listeners its events go to, in ascending priority. Windows are made
// and owned by their window manager; each keeps a reference to it, which
// the manager's Finalize breaks for the main window.
class PlatformWindow : public tr::ReflectionObject
{
public:
    explicit PlatformWindow(WindowManagerBase* windowManager);
    ~PlatformWindow() override;

    virtual void SetVisible(bool visible) = 0;
    // Changes the caption only: GetTitleText keeps the creation title.
    virtual void SetTitleText(const String& title) = 0;
    virtual const String& GetTitleText() const = 0;
    virtual void SetFullScreenEnabled(bool enabled) = 0;
    virtual bool IsFullScreenEnabled() const = 0;
    virtual void SetCursorVisible(bool visible);

    // Throws zv::ArgumentException for a null listener or a priority that is
    // already taken; the list is unchanged then. One listener may be
    // attached under several priorities.
    void AttachEventListener(IEventListener* listener, int priority);
    // Removes every entry of the listener.
    void DetachEventListener(IEventListener* listener);
    // Runs the window's own hook, then offers the event to the listeners
    // until one handles it; true when one did.
    bool SendPlatformEvent(const PlatformEventArgs& e);

    // Sends Close; an unhandled Close on the main window asks the window
    // manager to end. Always true.
    bool OnClosing();
    bool OnSizeChanged(int width, int height);
    // Sends WindowActivate or WindowDeactivate when the state changes.
    bool OnActivate(PlatformWindow* sender, bool active);
    void SendKeyEvent(PlatformEventType type, PlatformWindow* sender, Keys keyCode, ModifierKeys modifierKeys,
                      char keyChar);
    void SendMouseWheelEvent(int delta);

    const Size& GetSize() const { return mClientSize; }
    bool IsActive() const { return mIsActive; }
    WindowManagerBase* GetWindowManager() const { return mWindowManager.Get(); }

protected:
    // Sees every event before the listeners do; cannot stop it.
    virtual void OnPlatformEvent(const PlatformEventArgs& e);
    // The cursor state decides; the windows show or hide the system cursor.
    detail::MouseCursorVisibility& GetCursorVisibility() { return *mCursorVisibility; }
    void SetClientSize(const Size& size) { mClientSize = size; }
    PlatformEventArgs MakeEvent(PlatformEventType type);

private:
    RefPtr<WindowManagerBase> mWindowManager;
    // Not owned; no lock: attached, detached and called on the window's thread.
    SortedArray<int, IEventListener*> mListenerList;
    std::unique_ptr<detail::MouseCursorVisibility> mCursorVisibility;
    Size mClientSize;
    bool mIsActive = true;
};

}  // namespace zv
