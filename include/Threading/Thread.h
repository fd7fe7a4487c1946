#pragma once

#include "Base/CallbackGuard.h"
#include "Base/Exception.h"
#include "Threading/ConditionFlag.h"

#include <cstdint>
#include <memory>

namespace zv {
namespace detail {
struct ThreadEntry;
}

// An operating-system thread whose body is Execute. An exception that
// escapes the body never leaves the thread: it is stored, and the next Wait
// raises it again on the waiting thread, with its own class. The owner
// keeps the object alive until the thread has ended, and stops a long-lived
// body through an end flag of its own before waiting.
class Thread
{
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Waits for a previous run first (raising its uncollected exception),
    // then runs Execute on a new thread. Throws zv::RuntimeException when
    // the system cannot start a thread.
    void Start();
    // Joins the thread; when its body failed, raises the stored exception
    // as its own class. Returns at once when no thread is attached.
    void Wait();
    bool IsFinished() const;
    uint32_t GetThreadId() const { return mThreadId; }

    static uint32_t GetCurrentThreadId();
    static void Sleep(uint32_t milliseconds);

protected:
    virtual void Execute() = 0;
    // Joins without raising; destructors of subclasses call it before their
    // own members go, so that the body never sees a half-destroyed object.
    void WaitForEnd();

private:
    friend struct detail::ThreadEntry;
    struct Handle;
    struct HandleDeleter
    {
        void operator()(Handle* handle) const;
    };

    // The body of the platform entry point; nothing escapes it.
    static void Run(Thread* thread) noexcept;
    bool StartNative();
    void JoinNative();

    ConditionFlag mFinished;
    // Written by the running thread before it sets mFinished, read by the
    // owner after the join.
    CallbackGuard mGuard;
    std::unique_ptr<Handle, HandleDeleter> mHandle;
    uint32_t mThreadId;
};

}  // namespace zv
