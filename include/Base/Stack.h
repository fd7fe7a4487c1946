#pragma once

#include "Base/Exception.h"
#include "Base/RefObject.h"
#include "Base/STLAllocator.h"

#include <vector>

namespace zv {

// A reference-counted stack; the top is the last element. Not locked: an
// owner that shares it between threads guards it.
template<typename T>
class Stack : public RefObject
{
public:
    void Push(const T& value) { mItems.push_back(value); }
    // Copies the top into `value` when one is given, then removes it.
    void Pop(T* value = nullptr)
    {
        CheckNotEmpty();
        if (value != nullptr) {
            *value = mItems.back();
        }
        mItems.pop_back();
    }
    T& GetTop()
    {
        CheckNotEmpty();
        return mItems.back();
    }
    const T& GetTop() const
    {
        CheckNotEmpty();
        return mItems.back();
    }
    bool IsEmpty() const { return mItems.empty(); }
    int GetCount() const { return static_cast<int>(mItems.size()); }
    void Clear() { mItems.clear(); }
    void Reserve(int capacity) { mItems.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0); }

private:
    void CheckNotEmpty() const
    {
        if (mItems.empty()) {
            ZV_THROW(InvalidOperationException("The stack is empty."));
        }
    }

    std::vector<T, STLAllocator<T>> mItems;
};

}  // namespace zv
