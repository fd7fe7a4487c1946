/*
 * Holds an exception caught inside a callback so that it can be raised later, outside it.
 * CaptureCurrentException stores a copy or a factory-made Exception, or else the original
 * exception_ptr; RethrowIfAny or TakeException then empties the guard.
 */
#include "Base/CallbackGuard.h"

namespace zv {

namespace {

// Copy and the factory fail only when memory runs out; the caller then
// keeps the original exception instead.
std::unique_ptr<Exception> CopyOrNull(const Exception& exception) noexcept
{
    try {
        return std::unique_ptr<Exception>(exception.Copy());
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<Exception> MakeOrNull(CallbackGuard::ForeignExceptionFactory factory) noexcept
{
    try {
        return factory != nullptr ? factory() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void CallbackGuard::CaptureCurrentException() noexcept
{
    // The first exception wins; later ones are ignored until the guard is emptied.
    if (HasException()) {
        return;
    }
    std::exception_ptr current = std::current_exception();
    // With no exception being handled, the bare throw below would terminate the program.
    if (current == nullptr) {
        return;
    }
    try {
        throw;
    } catch (const Exception& exception) {
        mException = CopyOrNull(exception);
    } catch (...) {
        mException = MakeOrNull(mForeignFactory);
    }
    if (mException == nullptr) {
        mForeign = current;
    }
}

std::unique_ptr<Exception> CallbackGuard::TakeException() noexcept
{
    std::unique_ptr<Exception> exception = std::move(mException);
    Reset();
    return exception;
}

void CallbackGuard::RethrowIfAny()
{
    std::unique_ptr<Exception> exception = std::move(mException);
    std::exception_ptr foreign = mForeign;
    // Emptied before throwing, so the guard can capture again. The local copy is freed during
    // unwinding.
    Reset();
    if (exception != nullptr) {
        exception->Rethrow();
    }
    if (foreign != nullptr) {
        std::rethrow_exception(foreign);
    }
}

void CallbackGuard::Reset() noexcept
{
    mException.reset();
    mForeign = nullptr;
}

}  // namespace zv
