#pragma once

#include "Base/Exception.h"

#include <exception>
#include <memory>
#include <utility>

namespace zv {

// Keeps exceptions from crossing a C callback (window procedure, stream
// callbacks of the image, sound and font libraries, enumeration callbacks,
// thread entries): frames of system and C libraries cannot be unwound on
// every target. The callback runs the engine's code through Run; the first
// exception is stored, and the caller raises it again through RethrowIfAny
// once the C call has returned. An engine exception is raised again as its
// most derived class, from its Copy; any other exception is raised again
// itself, or replaced by the engine exception that the factory makes.
// A guard belongs to one C call on one thread.
class CallbackGuard
{
public:
    // Makes the engine exception that stands for one of another kind.
    using ForeignExceptionFactory = std::unique_ptr<Exception> (*)();

    CallbackGuard() = default;
    explicit CallbackGuard(ForeignExceptionFactory foreignFactory) : mForeignFactory(foreignFactory) {}
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

    // Calls function and answers whether it returned normally. Once an
    // exception is stored, function is not called again and false returns,
    // so that a callback that cannot stop its C library only hurries it on.
    template <typename TFunction>
    bool Run(TFunction&& function) noexcept
    {
        if (HasException()) {
            return false;
        }
        try {
            std::forward<TFunction>(function)();
            return true;
        } catch (...) {
            CaptureCurrentException();
            return false;
        }
    }

    // Stores the exception being handled unless one is stored already; call
    // it only inside a catch handler.
    void CaptureCurrentException() noexcept;

    bool HasException() const { return mException != nullptr || mForeign != nullptr; }
    // The stored engine exception, or null when there is none or the stored
    // one is of another kind.
    const Exception* GetException() const { return mException.get(); }

    // Hands the stored engine exception over, leaving the guard empty; null
    // when none is stored or the stored one is of another kind.
    std::unique_ptr<Exception> TakeException() noexcept;
    // Raises the stored exception and leaves the guard empty; does nothing
    // when none is stored.
    void RethrowIfAny();
    // Forgets the stored exception.
    void Reset() noexcept;

private:
    ForeignExceptionFactory mForeignFactory = nullptr;
    std::unique_ptr<Exception> mException;
    // An exception that is not the engine's, or one whose copy ran out of
    // memory: kept itself, which needs no allocation.
    std::exception_ptr mForeign;
};

}  // namespace zv
