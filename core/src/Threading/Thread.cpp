/*
 * Holds the platform-independent life cycle: Start joins any earlier run and launches Run, which
 * calls Execute under mGuard. Wait joins and rethrows what the body threw.
 */
#include "Threading/Thread.h"

#include "Threading/ThreadException.h"

namespace zv {

Thread::Thread() : mFinished(true), mGuard(&detail::MakeThreadException), mThreadId(0) {}

Thread::~Thread()
{
    // Joins without rethrowing. A subclass whose Execute uses its own members must join in its own
    // destructor, as DelegateThread does, because they are gone by now.
    WaitForEnd();
}

void Thread::Start()
{
    Wait();
    mGuard.Reset();
    mFinished.SetFalse();
    if (!StartNative()) {
        mFinished.SetTrue();
        ZV_THROW(RuntimeException("The system could not start a thread."));
    }
}

void Thread::Wait()
{
    if (mHandle == nullptr) {
        return;
    }
    WaitForEnd();
    mGuard.RethrowIfAny();
    mThreadId = 0;
}

bool Thread::IsFinished() const
{
    return mFinished.IsTrue();
}

void Thread::WaitForEnd()
{
    if (mHandle != nullptr) {
        JoinNative();
        mHandle.reset();
    }
}

void Thread::Run(Thread* thread) noexcept
{
    thread->mGuard.Run([thread] { thread->Execute(); });
    thread->mFinished.SetTrue();
}

namespace detail {

std::unique_ptr<Exception> MakeThreadException()
{
    return std::make_unique<ThreadException>();
}

}  // namespace detail
}  // namespace zv
