#pragma once

#include "Base/RefPtr.h"
#include "Platform/WindowManagerBase.h"
#include "SDL/SDLPlatformWindow.h"

#include <SDL.h>

#include <atomic>

namespace zv {

// The SDL window layer of the Linux target: SDL's video subsystem, the
// native and user host windows and the pump of SDL's event queue. Only one
// lives at a time, as only one Win32 window class can be registered.
class SDLWindowManager : public WindowManagerBase
{
public:
    // A second live manager, or SDL's video failing to start (no display):
    // zv::InvalidOperationException with the reason.
    SDLWindowManager();
    ~SDLWindowManager() override;

    void CreateMainWindow(const WindowCreationSettings& settings) override;
    PlatformWindow* GetMainWindow() const override { return mMainWindow.Get(); }
    PlatformWindow* CreateSubWindow(const WindowCreationSettings& settings) override;
    // Quit events stand for the Windows quit message; the other events go
    // to the engine window they name, and are dropped for other windows.
    void DoEvents() override;
    void Finalize() override;

    // The engine window of an SDL window id, or null.
    static SDLPlatformWindow* FindWindow(Uint32 windowId);

private:
    RefPtr<SDLPlatformWindow> CreatePlatformWindow(const WindowCreationSettings& settings);

    // In window-thread mode written by that thread before it signals the
    // creation, and read by the caller only after the signal.
    RefPtr<SDLPlatformWindow> mMainWindow;

    // Stands in for the window class, which a Win32 process can register
    // only once.
    static std::atomic<bool> sLive;
};

}  // namespace zv
