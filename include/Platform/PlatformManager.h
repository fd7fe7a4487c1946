#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Platform/WindowCreationSettings.h"
#include "Threading/ConditionFlag.h"
#include "Threading/DelegateThread.h"

#include <atomic>
#include <cstdint>

namespace zv {

class PlatformWindow;
class WindowManagerBase;

// The engine's entry into the window system: creates the window manager,
// the main window (on the caller's thread or on a window thread of its
// own) and pumps the messages once per frame.
class PlatformManager : public RefObject
{
public:
    struct ConfigData
    {
        // 0 and 1 are the system's window layer (Win32; SDL on Linux); any
        // other value is refused.
        int32_t windowSystem = 0;
        WindowCreationSettings mainWindowSettings;
        // Create the main window and pump its messages on a thread of its own.
        bool useInternalUIThread = false;
    };

    PlatformManager();
    explicit PlatformManager(const ConfigData& configData);
    ~PlatformManager() override;

    // Creates the window manager and the shown main window, and becomes the
    // process-wide instance when there is none. A failure leaves no window
    // manager behind.
    void Initialize(const ConfigData& configData);
    // Null before Initialize; no reference is added.
    PlatformWindow* GetMainWindow() const;
    // Handles pending messages (without the window thread) and returns false
    // once the end was requested.
    bool DoEvents();
    // Ends the window thread or finalises the window manager; runs once.
    void Finalize();

    // The given manager, or the process-wide one when it is null.
    static PlatformManager* GetInstance(PlatformManager* manager = nullptr);

private:
    void Thread_UIProc();

    bool mUseThread = false;
    WindowCreationSettings mMainWindowSettings;
    // Set before the window thread starts and cleared after it has ended.
    RefPtr<WindowManagerBase> mWindowManager;
    DelegateThread mThread;
    // Set by the window thread once the main window exists, or once making
    // it failed (the thread then ends with the failure, which Wait raises).
    ConditionFlag mMainWindowCreated;
    ConditionFlag mThreadEnd;

    static std::atomic<PlatformManager*> sInstance;
};

}  // namespace zv
