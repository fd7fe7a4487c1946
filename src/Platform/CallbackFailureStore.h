#pragma once

#include <exception>
#include <mutex>
#include <utility>

namespace zv::detail {

// Keeps the first failure caught inside a system callback (a window
// procedure), which no exception may leave, until the system call that ran
// the callback has returned and the failure can be raised again.
class CallbackFailureStore
{
public:
    // Call inside a catch block; later failures are dropped while one is kept.
    void Capture() noexcept
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mFailure) {
            mFailure = std::current_exception();
        }
    }

    // Raises the kept failure, if any, and forgets it.
    void RethrowIfAny()
    {
        std::exception_ptr failure;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            failure = std::exchange(mFailure, nullptr);
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

private:
    std::mutex mMutex;
    std::exception_ptr mFailure;  // guarded by mMutex
};

}  // namespace zv::detail
