#pragma once

#include "Base/Exception.h"
#include "Base/RefObject.h"
#include "Base/STLAllocator.h"

#include <deque>

namespace zv {

// A reference-counted first-in first-out queue; the head is the front. Not
// locked: an owner that shares it between threads guards it.
template<typename T>
class Queue : public RefObject
{
public:
    void Enqueue(const T& value) { mItems.push_back(value); }
    // Copies the head into `value` when one is given, then removes it.
    void Dequeue(T* value = nullptr)
    {
        CheckNotEmpty();
        if (value != nullptr) {
            *value = mItems.front();
        }
        mItems.pop_front();
    }
    T& GetHead()
    {
        CheckNotEmpty();
        return mItems.front();
    }
    const T& GetHead() const
    {
        CheckNotEmpty();
        return mItems.front();
    }
    bool IsEmpty() const { return mItems.empty(); }
    int GetCount() const { return static_cast<int>(mItems.size()); }
    void Clear() { mItems.clear(); }

private:
    void CheckNotEmpty() const
    {
        if (mItems.empty()) {
            ZV_THROW(InvalidOperationException("The queue is empty."));
        }
    }

    std::deque<T, STLAllocator<T>> mItems;
};

}  // namespace zv
