#pragma once

#include "Base/Atomic.h"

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

    ReflectionObject* GetOwner() const { return mOwner; }
    int32_t GetCount() const { return mCount.Get(); }

private:
    friend class ReflectionObject;
    ~WeakRefInfo() = default;

    ReflectionObject* mOwner;  // cleared by the owner's destructor under its mutex
    Atomic mCount;
};

}  // namespace zv::tr
