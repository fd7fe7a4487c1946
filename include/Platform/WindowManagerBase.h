#pragma once

#include "Base/RefObject.h"
#include "Platform/WindowCreationSettings.h"

#include <atomic>

namespace zv {

class PlatformWindow;

// Creates the windows of one window system, owns the main window and pumps
// the window messages of its thread.
class WindowManagerBase : public RefObject
{
public:
    // Keeps the new window as the main window, releasing a previous one.
    virtual void CreateMainWindow(const WindowCreationSettings& settings) = 0;
    // Null before creation; no reference is added.
    virtual PlatformWindow* GetMainWindow() const = 0;
    // A window with one reference owned by the caller; not tracked here.
    virtual PlatformWindow* CreateSubWindow(const WindowCreationSettings& settings) = 0;
    // Handles the pending messages and returns; never waits for one. A
    // listener's failure inside a message is raised here.
    virtual void DoEvents() = 0;
    // Releases the main window, which breaks its reference to this manager.
    virtual void Finalize() = 0;

    // Set when the main window's close went unhandled or the thread's
    // message loop was told to quit. Read by another thread in window-thread
    // mode, hence atomic.
    bool IsEndRequested() const { return mEndRequested.load(); }
    void SetEndRequested(bool requested) { mEndRequested.store(requested); }

protected:
    // Refuses a client size that is not positive for an own window:
    // zv::ArgumentException.
    static void CheckCreationSettings(const WindowCreationSettings& settings);

private:
    std::atomic<bool> mEndRequested{false};
};

}  // namespace zv
