/*
 * Starts, joins and identifies threads through pthreads. StartNative hands the new thread a
 * Handle, the thread reports its kernel id there and then runs the body, and StartNative returns
 * once the id has arrived.
 */
#include "Threading/Thread.h"

#include <condition_variable>
#include <ctime>
#include <mutex>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zv {

// Shared by both threads, so it must outlive the running one: the join comes before the deletion.
struct Thread::Handle
{
    Thread* owner = nullptr;
    pthread_t thread{};
    // The new thread reports its id here before the body runs.
    std::mutex mutex;
    std::condition_variable reported;
    uint32_t id = 0;        // guarded by mutex
    bool idKnown = false;   // guarded by mutex
};

namespace detail {

struct ThreadEntry
{
    static void* Run(void* argument)
    {
        auto* handle = static_cast<Thread::Handle*>(argument);
        {
            std::lock_guard<std::mutex> lock(handle->mutex);
            handle->id = Thread::GetCurrentThreadId();
            handle->idKnown = true;
        }
        handle->reported.notify_all();
        Thread::Run(handle->owner);
        return nullptr;
    }
};

}  // namespace detail

void Thread::HandleDeleter::operator()(Handle* handle) const
{
    delete handle;
}

bool Thread::StartNative()
{
    // Held locally until the thread exists, so a failed start leaves mHandle null. Moving it later
    // does not change the address that the thread uses.
    std::unique_ptr<Handle, HandleDeleter> handle(new Handle());
    handle->owner = this;
    if (pthread_create(&handle->thread, nullptr, detail::ThreadEntry::Run, handle.get()) != 0) {
        return false;
    }
    {
        std::unique_lock<std::mutex> lock(handle->mutex);
        handle->reported.wait(lock, [&handle] { return handle->idKnown; });
        mThreadId = handle->id;
    }
    mHandle = std::move(handle);
    return true;
}

void Thread::JoinNative()
{
    pthread_join(mHandle->thread, nullptr);
}

uint32_t Thread::GetCurrentThreadId()
{
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

void Thread::Sleep(uint32_t milliseconds)
{
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the unslept time in remaining, so the loop sleeps
    // only the rest. 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&remaining, &remaining) != 0) {
    }
}

}  // namespace zv
