#pragma once

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Base/STLAllocator.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace zv {

// A growable array whose copies share one core until one of them writes.
// The core count is a plain integer: an array and the copies that share its
// core are used by one thread at a time. Empty arrays of one element type
// share a single core that no operation ever writes to, so empty arrays on
// any number of threads are safe.
template<typename T>
class Array
{
public:
    using VectorType = std::vector<T, STLAllocator<T>>;
    using iterator = typename VectorType::iterator;
    using const_iterator = typename VectorType::const_iterator;

    Array() : mCore(EmptyCore()) {}
    Array(const Array& other) : mCore(other.mCore) { AddRef(mCore); }
    Array(Array&& other) noexcept : mCore(std::exchange(other.mCore, EmptyCore())) {}
    ~Array() { Release(mCore); }

    Array& operator=(const Array& other)
    {
        Core* core = other.mCore;
        AddRef(core);
        Release(mCore);
        mCore = core;
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            Release(mCore);
            mCore = std::exchange(other.mCore, EmptyCore());
        }
        return *this;
    }

    void Add(const T& item)
    {
        CheckDetachShared();
        mCore->elements.push_back(item);
    }
    void Insert(int index, const T& item)
    {
        if (index < 0 || index > GetCount()) {
            ZV_THROW(OutOfRangeException());
        }
        CheckDetachShared();
        mCore->elements.insert(mCore->elements.begin() + index, item);
    }
    // Removes the first element equal to `item`.
    bool Remove(const T& item)
    {
        auto found = std::find(mCore->elements.cbegin(), mCore->elements.cend(), item);
        if (found == mCore->elements.cend()) {
            return false;
        }
        int index = static_cast<int>(found - mCore->elements.cbegin());
        CheckDetachShared();
        mCore->elements.erase(mCore->elements.begin() + index);
        return true;
    }
    void RemoveAt(int index)
    {
        CheckOutOfRange(index);
        CheckDetachShared();
        mCore->elements.erase(mCore->elements.begin() + index);
    }
    void Clear()
    {
        if (mCore == EmptyCore()) {
            return;
        }
        CheckDetachShared();
        mCore->elements.clear();
    }
    // Erases the element at `position` and returns the position of the one
    // that followed it. The position may come from before a detach.
    iterator erase(const_iterator position)
    {
        int index = static_cast<int>(position - mCore->elements.cbegin());
        CheckDetachShared();
        return mCore->elements.erase(mCore->elements.begin() + index);
    }
    void Reserve(int count)
    {
        ZV_ASSERT(count >= 0);
        if (count < 0) {
            ZV_THROW(OutOfRangeException());
        }
        CheckDetachShared();
        mCore->elements.reserve(static_cast<size_t>(count));
    }
    void Resize(int count)
    {
        ZV_ASSERT(count >= 0);
        if (count < 0) {
            ZV_THROW(OutOfRangeException());
        }
        CheckDetachShared();
        mCore->elements.resize(static_cast<size_t>(count));
    }

    int GetCount() const { return static_cast<int>(mCore->elements.size()); }
    bool IsEmpty() const { return mCore->elements.empty(); }
    bool IsOutOfRange(int index) const { return index < 0 || index >= GetCount(); }
    void CheckOutOfRange(int index) const
    {
        if (IsOutOfRange(index)) {
            ZV_THROW(OutOfRangeException());
        }
    }
    bool Contains(const T& item) const
    {
        return std::find(mCore->elements.cbegin(), mCore->elements.cend(), item) != mCore->elements.cend();
    }

    T& GetAt(int index)
    {
        CheckOutOfRange(index);
        CheckDetachShared();
        return mCore->elements[static_cast<size_t>(index)];
    }
    const T& GetAt(int index) const
    {
        CheckOutOfRange(index);
        return mCore->elements[static_cast<size_t>(index)];
    }
    void SetAt(int index, const T& item)
    {
        CheckOutOfRange(index);
        CheckDetachShared();
        mCore->elements[static_cast<size_t>(index)] = item;
    }
    T& operator[](int index) { return GetAt(index); }
    const T& operator[](int index) const { return GetAt(index); }

    T& GetFront()
    {
        ZV_ASSERT(!IsEmpty());
        CheckNotEmpty();
        CheckDetachShared();
        return mCore->elements.front();
    }
    const T& GetFront() const
    {
        ZV_ASSERT(!IsEmpty());
        CheckNotEmpty();
        return mCore->elements.front();
    }
    T& GetLast()
    {
        ZV_ASSERT(!IsEmpty());
        CheckNotEmpty();
        CheckDetachShared();
        return mCore->elements.back();
    }
    const T& GetLast() const
    {
        ZV_ASSERT(!IsEmpty());
        CheckNotEmpty();
        return mCore->elements.back();
    }

    iterator begin()
    {
        CheckDetachShared();
        return mCore->elements.begin();
    }
    iterator end()
    {
        CheckDetachShared();
        return mCore->elements.end();
    }
    const_iterator begin() const { return mCore->elements.cbegin(); }
    const_iterator end() const { return mCore->elements.cend(); }
    const_iterator cbegin() const { return mCore->elements.cbegin(); }
    const_iterator cend() const { return mCore->elements.cend(); }

    const VectorType& GetVector() const { return mCore->elements; }

    // Whether this array shares its core with `other` (no copy was made).
    bool SharesCoreWith(const Array& other) const { return mCore == other.mCore; }
    // The number of arrays sharing this core; 0 for the shared empty core,
    // which is not counted.
    int GetCoreReferenceCount() const { return mCore == EmptyCore() ? 0 : mCore->referenceCount; }

private:
    struct Core
    {
        int referenceCount = 1;
        VectorType elements;
    };

    static Core* EmptyCore()
    {
        // Never deleted and never counted: it lives until process exit.
        static Core* const empty = new Core();
        return empty;
    }
    static void AddRef(Core* core)
    {
        if (core != EmptyCore()) {
            ++core->referenceCount;
        }
    }
    static void Release(Core* core)
    {
        if (core != EmptyCore() && --core->referenceCount <= 0) {
            delete core;
        }
    }

    // Release builds compile the assertion away; an empty array still
    // refuses instead of reading past its storage.
    void CheckNotEmpty() const
    {
        if (IsEmpty()) {
            ZV_THROW(InvalidOperationException("The array is empty."));
        }
    }

    // Gives this array a private core before a write. The shared empty core
    // is never written to.
    void CheckDetachShared()
    {
        if (mCore == EmptyCore()) {
            mCore = new Core();
        } else if (mCore->referenceCount > 1) {
            // An allocation failure while copying leaves the shared core.
            std::unique_ptr<Core> copy(new Core());
            copy->elements = mCore->elements;
            Release(mCore);
            mCore = copy.release();
        }
    }

    Core* mCore;
};

}  // namespace zv
