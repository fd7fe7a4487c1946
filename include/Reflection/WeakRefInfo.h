#pragma once

#include "Base/Atomic.h"
#include "Threading/Mutex.h"

namespace zv::tr {

class ReflectionObject;

// The record that weak holders share with an object. Its count starts at 1,
// the object's own reference; it outlives the object while weak holders
// remain, and then names a null owner.
class WeakRefInfo
{
public:
    explicit WeakRefInfo(ReflectionObject* owner) : mOwner(owner), mCount(1) {}
    WeakRefInfo(const WeakRefInfo&) = delete;
    WeakRefInfo& operator=(const WeakRefInfo&) = delete;

    void AddRef() { mCount.Increment(); }
    void Release()
    {
        if (mCount.Decrement() < 1) {
            delete this;
        }
    }

    ReflectionObject* GetOwner() const;
    // The owner with one more reference for the caller, or null when it is
    // gone or its last release is already running on another thread.
    ReflectionObject* AcquireOwner();
    int32_t GetCount() const { return mCount.Get(); }

private:
    friend class ReflectionObject;
    ~WeakRefInfo() = default;

    // The owner's destructor clears it under mOwnerMutex, so an owner read
    // under that lock is still in memory while its count is tested.
    ReflectionObject* mOwner;  // guarded by mOwnerMutex
    mutable Mutex mOwnerMutex;
    Atomic mCount;
};

}  // namespace zv::tr
