#include "Threading/Thread.h"

#include "Threading/ThreadException.h"

namespace zv {

Thread::Thread() : mFinished(true), mThreadId(0) {}

Thread::~Thread()
{
    WaitForEnd();
}

void Thread::Start()
{
    Wait();
    mException.reset();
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
    if (mException != nullptr) {
        mException->Rethrow();
    }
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
    try {
        thread->Execute();
    } catch (...) {
        thread->mException = detail::CaptureCurrentException();
    }
    thread->mFinished.SetTrue();
}

namespace detail {

std::unique_ptr<Exception> CaptureCurrentException() noexcept
{
    try {
        throw;
    } catch (const Exception& exception) {
        try {
            return std::unique_ptr<Exception>(exception.Copy());
        } catch (...) {
            return nullptr;
        }
    } catch (...) {
        try {
            return std::make_unique<ThreadException>();
        } catch (...) {
            return nullptr;
        }
    }
}

}  // namespace detail
}  // namespace zv
