#pragma once

#include "Base/Atomic.h"

#include <cstdint>

namespace zv {

// Base of every shared engine object: an intrusive, thread-safe reference
// count that starts at 1. The release that brings it below 1 deletes the
// object, on whichever thread made that release.
class RefObject
{
public:
    RefObject() : mReferenceCount(1) {}
    RefObject(const RefObject&) = delete;
    RefObject& operator=(const RefObject&) = delete;
    virtual ~RefObject() = default;

    virtual int32_t GetReferenceCount() const { return mReferenceCount.Get(); }
    virtual int32_t AddRef() { return mReferenceCount.Increment(); }
    // A reference for a holder that found the object through a weak record:
    // false once the last release has begun.
    bool TryAddRef() { return mReferenceCount.IncrementIfPositive(); }
    // Nothing may touch the object after a release that returned 0.
    virtual int32_t Release();

private:
    Atomic mReferenceCount;
};

}  // namespace zv
