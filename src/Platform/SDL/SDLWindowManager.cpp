/*
 * Runs SDL's video subsystem for as long as the manager lives, creates the main and sub windows,
 * and hands queued SDL events to the windows they belong to. The constructor claims a process-wide
 * flag before it starts SDL, and the destructor gives the flag back last. An event finds its
 * window in two steps: a table reads the window id out of the event type's own union member, then
 * FindWindow goes from that id to the object stored on the SDL window.
 */
#include "SDL/SDLWindowManager.h"

#include "Base/Exception.h"
#include "SDL/SDLNativeWindow.h"
#include "SDL/SDLUserHostWindow.h"

namespace zv {

namespace {

struct EventWindowEntry
{
    Uint32 eventType;
    // Each SDL event type keeps its window id in a different union member, so it must be read
    // through the member that matches the type.
    Uint32 (*windowId)(const SDL_Event&);
};

const EventWindowEntry kEventWindows[] = {
    {SDL_WINDOWEVENT, [](const SDL_Event& e) { return e.window.windowID; }},
    {SDL_KEYDOWN, [](const SDL_Event& e) { return e.key.windowID; }},
    {SDL_KEYUP, [](const SDL_Event& e) { return e.key.windowID; }},
    {SDL_TEXTINPUT, [](const SDL_Event& e) { return e.text.windowID; }},
    {SDL_MOUSEMOTION, [](const SDL_Event& e) { return e.motion.windowID; }},
    {SDL_MOUSEBUTTONDOWN, [](const SDL_Event& e) { return e.button.windowID; }},
    {SDL_MOUSEBUTTONUP, [](const SDL_Event& e) { return e.button.windowID; }},
    {SDL_MOUSEWHEEL, [](const SDL_Event& e) { return e.wheel.windowID; }},
};

// SDL falls back to its offscreen driver where there is no display, which
// would run the engine with a window nobody sees. Unless the application
// chose a driver, only the drivers of real displays are tried.
constexpr const char* DisplayDrivers = "x11,wayland";

}  // namespace

std::atomic<bool> SDLWindowManager::sLive{false};

SDLWindowManager::SDLWindowManager()
{
    bool expected = false;
    // Test and claim are one atomic step, so of two threads constructing at once only one gets
    // through. The loser leaves the flag set, as it belongs to the live manager.
    if (!sLive.compare_exchange_strong(expected, true)) {
        ZV_THROW(InvalidOperationException("A window manager exists already."));
    }
    // Only the Close event decides whether the engine ends.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    if (!driverChosen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, DisplayDrivers);
    }
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!driverChosen) {
        // The list must not outlast the start: a later manager would find the hint set and take it
        // for the application's own choice.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (result != 0) {
        // The destructor does not run when a constructor throws, so the claim is given back here;
        // otherwise no later attempt could succeed.
        sLive.store(false);
        ZV_THROW(InvalidOperationException("%s", SDL_GetError()));
    }
}

SDLWindowManager::~SDLWindowManager()
{
    // Released by hand because members are destroyed only after this body, when the video
    // subsystem its SDL window needs would already have been shut down.
    mMainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sLive.store(false);
}

void SDLWindowManager::CreateMainWindow(const WindowCreationSettings& settings)
{
    RefPtr<SDLPlatformWindow> window = CreatePlatformWindow(settings);
    mMainWindow = window;
}

PlatformWindow* SDLWindowManager::CreateSubWindow(const WindowCreationSettings& settings)
{
    RefPtr<SDLPlatformWindow> window = CreatePlatformWindow(settings);
    // The local pointer drops its reference on return; this extra one keeps the window alive and
    // passes to the caller, who must release it.
    window->AddRef();
    return window.Get();
}

RefPtr<SDLPlatformWindow> SDLWindowManager::CreatePlatformWindow(const WindowCreationSettings& settings)
{
    CheckCreationSettings(settings);
    if (settings.userWindow != nullptr) {
        return RefPtr<SDLPlatformWindow>(new SDLUserHostWindow(this, settings.userWindow), false);
    }
    // A failure releases the half-built window with its SDL window.
    RefPtr<SDLNativeWindow> window(new SDLNativeWindow(this), false);
    window->Initialize(this, settings.title, settings.clientSize.width, settings.clientSize.height,
                       settings.fullscreen, settings.resizable);
    window->SetVisible(true);
    return window;
}

void SDLWindowManager::DoEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // A quit event names no window, so it is dealt with before the table lookup.
        if (e.type == SDL_QUIT) {
            SetEndRequested(true);
            continue;
        }
        for (const EventWindowEntry& entry : kEventWindows) {
            if (entry.eventType == e.type) {
                // Events can still be queued for a window that is already destroyed; the lookup
                // then gives null and the event is dropped.
                if (SDLPlatformWindow* window = FindWindow(entry.windowId(e))) {
                    window->HandleEvent(e);
                }
                break;
            }
        }
    }
}

void SDLWindowManager::Finalize()
{
    mMainWindow = nullptr;
}

SDLPlatformWindow* SDLWindowManager::FindWindow(Uint32 windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        return nullptr;
    }
    // SDL hands back a plain void pointer, so whoever sets this data must store it as an
    // SDLPlatformWindow pointer. A window without the data gives null.
    return static_cast<SDLPlatformWindow*>(SDL_GetWindowData(window, SDLPlatformWindow::WindowPropertyName));
}

}  // namespace zv
