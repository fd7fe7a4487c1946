#pragma once

#include "ZarvecC/ZVBase.h"

#include <utility>

namespace zv::capi {

// Records the exception being handled as the last error and returns its
// code. Call it only from inside a catch block. Engine exceptions map by
// class; std::bad_alloc is an out-of-memory failure; anything else unknown.
ZVResult RecordCurrentException() noexcept;

// Runs the body of an export that returns a result code. Nothing escapes
// into the caller's C frames.
template<typename Body>
ZVResult Guarded(Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return RecordCurrentException();
    }
}

// The same for exports without a result code: a failure is recorded and
// the neutral value is returned.
template<typename Result, typename Body>
Result GuardedValue(Result neutral, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        RecordCurrentException();
        return neutral;
    }
}

}  // namespace zv::capi
