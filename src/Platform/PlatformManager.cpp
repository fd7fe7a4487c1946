/*
 * Owns the window manager and keeps the main window's events flowing, either on the caller's
 * thread through DoEvents or on an internal thread that pumps by itself. Initialize chooses the
 * window system, creates the main window and offers this manager as the shared instance; Finalize
 * undoes that. In thread mode mMainWindowCreated tells Initialize that creation has ended, well or
 * badly, and mThreadEnd asks the loop to stop. A failure on the window thread reaches the caller
 * through mThread.Wait.
 */
#include "Platform/PlatformManager.h"

#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Platform/PlatformWindow.h"
#include "Platform/WindowManagerBase.h"
#include "Threading/Thread.h"

#if defined(_WIN32)
#include "Win32/Win32WindowManager.h"
#else
#include "SDL/SDLWindowManager.h"
#endif

namespace zv {

namespace {

RefPtr<WindowManagerBase> CreateSystemWindowManager()
{
#if defined(_WIN32)
    return RefPtr<WindowManagerBase>(new Win32WindowManager(0), false);
#else
    return RefPtr<WindowManagerBase>(new SDLWindowManager(), false);
#endif
}

// Pairs a requested window system number with the function that makes its manager; a number
// without a row is refused by Initialize.
struct WindowSystemEntry
{
    int32_t windowSystem;
    RefPtr<WindowManagerBase> (*create)();
};

// Window system 0 is taken as 1, the system's own window layer.
constexpr WindowSystemEntry kWindowSystems[] = {
    {0, CreateSystemWindowManager},
    {1, CreateSystemWindowManager},
};

}  // namespace

std::atomic<PlatformManager*> PlatformManager::sInstance{nullptr};

PlatformManager::PlatformManager() = default;

PlatformManager::PlatformManager(const ConfigData& configData)
{
    Initialize(configData);
}

PlatformManager::~PlatformManager()
{
    // The engine finalises before the last release and sees the window
    // thread's failure there; a destructor has nowhere to raise it.
    try {
        Finalize();
    } catch (const Exception&) {
    }
}

void PlatformManager::Initialize(const ConfigData& configData)
{
    // A set mWindowManager is also the mark of an initialised manager.
    if (mWindowManager) {
        ZV_THROW(InvalidOperationException("The platform manager is initialized already."));
    }
    mMainWindowSettings = configData.mainWindowSettings;
    mUseThread = configData.useInternalUIThread;

    const WindowSystemEntry* entry = nullptr;
    for (const WindowSystemEntry& candidate : kWindowSystems) {
        if (candidate.windowSystem == configData.windowSystem) {
            entry = &candidate;
        }
    }
    if (entry == nullptr) {
        ZV_THROW(ArgumentException("Window system %d is not supported.", static_cast<int>(configData.windowSystem)));
    }

    RefPtr<WindowManagerBase> windowManager = entry->create();
    if (!mUseThread) {
        try {
            windowManager->CreateMainWindow(mMainWindowSettings);
        } catch (...) {
            windowManager->Finalize();
            throw;
        }
        // Kept only once the window exists, so after a failed creation Initialize can be called
        // again.
        mWindowManager = windowManager;
    } else {
        // Set before the thread starts, because Thread_UIProc reads it. Both events are reset
        // first too, or signals left from an earlier run would end the wait or the loop at once.
        mWindowManager = windowManager;
        mMainWindowCreated.SetFalse();
        mThreadEnd.SetFalse();
        try {
            mThread.Start(CreateDelegate(this, &PlatformManager::Thread_UIProc));
            mMainWindowCreated.Wait();
            // The event is raised after a failed creation too, so the window pointer tells the two
            // outcomes apart.
            if (mWindowManager->GetMainWindow() == nullptr) {
                // The thread ended with the failure; Wait raises it here.
                mThread.Wait();
                ZV_THROW(InvalidOperationException("The window thread made no main window."));
            }
        } catch (...) {
            // The thread may still be pumping, so it is told to stop and waited for before the
            // window manager is let go. A second failure from Wait is dropped in favour of the one
            // being rethrown.
            mThreadEnd.SetTrue();
            try {
                mThread.Wait();
            } catch (...) {
            }
            mWindowManager = nullptr;
            throw;
        }
    }

    mWindowManager->GetMainWindow()->SetVisible(true);

    PlatformManager* none = nullptr;
    // The exchange succeeds only while no instance is set, so a later manager does not displace
    // the first.
    sInstance.compare_exchange_strong(none, this);
}

PlatformWindow* PlatformManager::GetMainWindow() const
{
    return mWindowManager ? mWindowManager->GetMainWindow() : nullptr;
}

bool PlatformManager::DoEvents()
{
    // True means carry on, and a manager without a window manager gives that as well. False comes
    // once an end has been requested.
    if (!mWindowManager) {
        return true;
    }
    if (!mUseThread) {
        mWindowManager->DoEvents();
    }
    return !mWindowManager->IsEndRequested();
}

void PlatformManager::Finalize()
{
    if (mWindowManager) {
        // Moved out first, so a repeated Finalize finds nothing to do even if Wait throws. The
        // local reference keeps the window manager alive while the window thread finishes with its
        // bare pointer.
        RefPtr<WindowManagerBase> windowManager = std::move(mWindowManager);
        if (mUseThread) {
            mThreadEnd.SetTrue();
            mThread.Wait();
        } else {
            windowManager->Finalize();
        }
    }
    PlatformManager* self = this;
    // Clears the instance only if it is this manager.
    sInstance.compare_exchange_strong(self, nullptr);
}

PlatformManager* PlatformManager::GetInstance(PlatformManager* manager)
{
    return manager != nullptr ? manager : sInstance.load();
}

void PlatformManager::Thread_UIProc()
{
    // Fetched once, since Finalize empties mWindowManager while the loop below is still running.
    WindowManagerBase* windowManager = mWindowManager.Get();
    try {
        windowManager->CreateMainWindow(mMainWindowSettings);
    } catch (...) {
        windowManager->Finalize();
        // The caller must not wait for a window that will never come.
        mMainWindowCreated.SetTrue();
        throw;
    }
    mMainWindowCreated.SetTrue();

    try {
        while (mThreadEnd.IsFalse()) {
            windowManager->DoEvents();
            // The pause keeps an idle loop from taking a whole processor core.
            Thread::Sleep(10);
        }
    } catch (...) {
        // A failed pump ends the thread; the caller sees the end at its next
        // DoEvents and the failure when it finalises.
        windowManager->SetEndRequested(true);
        windowManager->Finalize();
        throw;
    }
    // Finalised on the thread that created the window; Win32, for one, lets only that thread
    // destroy it.
    windowManager->Finalize();
}

}  // namespace zv
