#pragma once

#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"

namespace zv::tr {

// Holds one count on an object's weak-reference record: it tells whether the
// object still lives and gives a strong reference while it does.
// Not synchronised: one holder is used by one thread at a time.
template<typename T>
class WeakRefPtr
{
public:
    WeakRefPtr() = default;
    explicit WeakRefPtr(T* object) { *this = object; }
    WeakRefPtr(const WeakRefPtr& other) : mInfo(other.mInfo)
    {
        if (mInfo != nullptr) {
            mInfo->AddRef();
        }
    }
    virtual ~WeakRefPtr() { Reset(); }

    WeakRefPtr& operator=(T* object)
    {
        WeakRefInfo* info = object != nullptr ? object->RequestWeakRefInfo() : nullptr;
        if (info != nullptr) {
            info->AddRef();
        }
        Reset();
        mInfo = info;
        return *this;
    }
    WeakRefPtr& operator=(const WeakRefPtr& other)
    {
        if (other.mInfo != nullptr) {
            other.mInfo->AddRef();
        }
        Reset();
        mInfo = other.mInfo;
        return *this;
    }

    bool IsAlive() const { return mInfo != nullptr && mInfo->GetOwner() != nullptr; }

    // A strong reference while the object lives, otherwise an empty holder;
    // also empty while another thread runs the object's last release.
    RefPtr<T> Lock() const
    {
        ReflectionObject* owner = mInfo != nullptr ? mInfo->AcquireOwner() : nullptr;
        return RefPtr<T>(static_cast<T*>(owner), false);
    }
    operator RefPtr<T>() const { return Lock(); }

private:
    void Reset()
    {
        if (mInfo != nullptr) {
            mInfo->Release();
            mInfo = nullptr;
        }
    }

    WeakRefInfo* mInfo = nullptr;
};

}  // namespace zv::tr
