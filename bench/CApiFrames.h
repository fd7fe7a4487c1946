#pragma once

// Frames of the shared library as an application gets them, counted where
// they reach the window: the library's calls to SDL_GL_SwapWindow and to
// nanosleep go through this program first (an executable's definitions
// come before those of the libraries it loads). Include it in one source
// file per program.
//
// The frame-rate controller paces to 60 frames per second by sleeping on
// the caller's thread; while SetUnpaced(true) holds, that sleep returns at
// once, so a frame costs what it draws. Sleeps of other threads (audio,
// rendering) are left alone.

#include "ZarvecC.h"

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

struct SDL_Window;
extern "C" void glFinish(void);

namespace capiframes {

inline std::atomic<long>& PresentCount()
{
    static std::atomic<long> count{0};
    return count;
}

inline std::atomic<bool>& Unpaced()
{
    static std::atomic<bool> unpaced{false};
    return unpaced;
}

inline pthread_t& PacedThread()
{
    static pthread_t thread = pthread_self();
    return thread;
}

// Called once per presented frame of any engine in the process, after the
// frame reached the window; null for none.
inline void (*&OnPresent())()
{
    static void (*hook)() = nullptr;
    return hook;
}

// While set, every swap through SDL, of an engine or of the program itself,
// ends with glFinish in the swapping thread's context, so that a frame is
// counted once it is drawn and sent to the window, as a peer that does the
// same after its own present.
inline std::atomic<bool>& FinishPresents()
{
    static std::atomic<bool> finish{false};
    return finish;
}

inline void SetUnpaced(bool unpaced)
{
    PacedThread() = pthread_self();
    Unpaced() = unpaced;
}

inline long PresentedFrames()
{
    return PresentCount().load();
}

// Runs ZVEngine_UpdateFrame until one more frame was presented: a threaded
// engine skips the frames during which its rendering thread is still busy.
inline void PresentOneFrame()
{
    const long before = PresentedFrames();
    for (long calls = 0; PresentedFrames() == before; ++calls) {
        ZVBool goesOn = ZV_FALSE;
        if (ZVEngine_UpdateFrame(&goesOn) != ZV_OK || goesOn != ZV_TRUE || calls > 100000000) {
            const char* message = "";
            ZVError_GetLastErrorMessage(&message);
            std::fprintf(stderr, "the engine's frame failed: %s\n", message != nullptr ? message : "");
            std::exit(1);
        }
    }
}

}  // namespace capiframes

extern "C" {

void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    if (capiframes::FinishPresents().load()) {
        glFinish();
    }
    capiframes::PresentCount().fetch_add(1);
    if (void (*hook)() = capiframes::OnPresent()) {
        hook();
    }
}

int nanosleep(const struct timespec* duration, struct timespec* remaining)
{
    if (capiframes::Unpaced().load() && pthread_equal(pthread_self(), capiframes::PacedThread())) {
        return 0;
    }
    using Sleep = int (*)(const struct timespec*, struct timespec*);
    static const Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "nanosleep"));
    return real(duration, remaining);
}

}  // extern "C"
