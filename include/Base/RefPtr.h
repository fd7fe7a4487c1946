/*
 * Manages an object's intrusive count through its AddRef and Release. Copies and raw-pointer
 * assignment take a new reference, moves hand the existing one over, and the destructor gives it
 * back through SafeRelease. The constructor and Attach with addRef false adopt a reference the
 * caller already owns, which is how NewObject wraps a RefObject whose count starts at 1.
 */
#pragma once

#include "Base/Assert.h"

#include <cstddef>
#include <utility>

namespace zv {

// Holds exactly one reference to a RefObject. Not synchronised: one holder
// is used by one thread at a time.
template<typename T>
class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* ptr, bool addRef) : mPtr(ptr)
    {
        if (addRef && mPtr != nullptr) {
            mPtr->AddRef();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.mPtr, true) {}
    template<typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.Get(), true) {}
    RefPtr(RefPtr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
    virtual ~RefPtr() { SafeRelease(); }

    RefPtr& operator=(T* ptr)
    {
        // Add before release, so that assigning the held pointer is safe.
        if (ptr != nullptr) {
            ptr->AddRef();
        }
        if (mPtr != nullptr) {
            mPtr->Release();
        }
        mPtr = ptr;
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.mPtr; }
    template<typename U>
    RefPtr& operator=(const RefPtr<U>& other) { return *this = other.Get(); }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        // Without this test a self-move would release the reference and leave the holder null.
        if (this != &other) {
            SafeRelease();
            mPtr = std::exchange(other.mPtr, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t)
    {
        SafeRelease();
        return *this;
    }

    // The old reference goes before the new one is taken, so attaching the pointer already held
    // needs another reference to keep the object alive.
    void Attach(T* ptr, bool addRef)
    {
        SafeRelease();
        mPtr = ptr;
        if (addRef && mPtr != nullptr) {
            mPtr->AddRef();
        }
    }
    // The holder does not record this extra reference: its destructor gives back one, so the
    // caller must balance this call.
    void SafeAddRef()
    {
        if (mPtr != nullptr) {
            mPtr->AddRef();
        }
    }
    void SafeRelease()
    {
        if (mPtr != nullptr) {
            // The member is cleared first because Release may destroy the object, and code reached
            // from its destructor must find this holder already empty.
            T* ptr = mPtr;
            mPtr = nullptr;
            ptr->Release();
        }
    }

    T* Get() const { return mPtr; }
    T* operator->() const
    {
        ZV_ASSERT(mPtr != 0);
        return mPtr;
    }
    T& operator*() const
    {
        ZV_ASSERT(mPtr != 0);
        return *mPtr;
    }
    bool IsNull() const { return mPtr == nullptr; }
    explicit operator bool() const { return mPtr != nullptr; }

    template<typename U>
    bool operator==(const RefPtr<U>& other) const { return mPtr == other.Get(); }
    template<typename U>
    bool operator!=(const RefPtr<U>& other) const { return mPtr != other.Get(); }
    bool operator==(std::nullptr_t) const { return mPtr == nullptr; }
    bool operator!=(std::nullptr_t) const { return mPtr != nullptr; }

private:
    T* mPtr = nullptr;
};

// Creates a T and hands its first reference to the returned holder
// without adding another.
template<typename T, typename... Args>
RefPtr<T> NewObject(Args&&... args)
{
    return RefPtr<T>(new T(std::forward<Args>(args)...), false);
}

}  // namespace zv
