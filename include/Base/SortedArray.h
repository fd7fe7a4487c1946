#pragma once

#include "Base/Exception.h"
#include "Base/STLAllocator.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zv {

// Key/value pairs kept in ascending key order, two pairs never sharing a
// key. Meant for short lists (listeners by priority, names): each Add
// sorts the whole array.
template<typename TKey, typename TValue>
class SortedArray
{
public:
    using Pair = std::pair<TKey, TValue>;
    using VectorType = std::vector<Pair, STLAllocator<Pair>>;

    // The index of the first pair whose key is not less than `key`, or the
    // count when there is none.
    int LowerBound(const TKey& key) const
    {
        int position = 0;
        int count = GetCount();
        while (count > 0) {
            int half = count / 2;
            if (mPairs[static_cast<size_t>(position + half)].first < key) {
                position += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return position;
    }
    bool ContainsKey(const TKey& key) const
    {
        int position = LowerBound(key);
        return position < GetCount() && mPairs[static_cast<size_t>(position)].first == key;
    }
    TValue* Find(const TKey& key)
    {
        int position = LowerBound(key);
        if (position < GetCount() && mPairs[static_cast<size_t>(position)].first == key) {
            return &mPairs[static_cast<size_t>(position)].second;
        }
        return nullptr;
    }
    const TValue* Find(const TKey& key) const { return const_cast<SortedArray*>(this)->Find(key); }
    bool TryGetValue(const TKey& key, TValue* value = nullptr) const
    {
        const TValue* found = Find(key);
        if (found != nullptr && value != nullptr) {
            *value = *found;
        }
        return found != nullptr;
    }

    // Throws zv::ArgumentException when the key is already present.
    void Add(const TKey& key, const TValue& value)
    {
        if (ContainsKey(key)) {
            ZV_THROW(ArgumentException());
        }
        mPairs.emplace_back(key, value);
        std::sort(mPairs.begin(), mPairs.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
    }
    // Erases every pair whose value equals `value`.
    void RemoveAllValue(const TValue& value)
    {
        mPairs.erase(std::remove_if(mPairs.begin(), mPairs.end(), [&value](const Pair& pair) {
                         return pair.second == value;
                     }),
                     mPairs.end());
    }
    // Erases the pair of `key`; false when there is none.
    bool Remove(const TKey& key)
    {
        int position = LowerBound(key);
        if (position < GetCount() && mPairs[static_cast<size_t>(position)].first == key) {
            mPairs.erase(mPairs.begin() + position);
            return true;
        }
        return false;
    }
    void Clear() { mPairs.clear(); }

    int GetCount() const { return static_cast<int>(mPairs.size()); }
    bool IsEmpty() const { return mPairs.empty(); }
    const Pair& GetAt(int index) const
    {
        if (index < 0 || index >= GetCount()) {
            ZV_THROW(OutOfRangeException());
        }
        return mPairs[static_cast<size_t>(index)];
    }
    const Pair& operator[](int index) const { return GetAt(index); }
    TValue& GetValueAt(int index)
    {
        GetAt(index);
        return mPairs[static_cast<size_t>(index)].second;
    }

    typename VectorType::const_iterator begin() const { return mPairs.cbegin(); }
    typename VectorType::const_iterator end() const { return mPairs.cend(); }

private:
    VectorType mPairs;
};

}  // namespace zv
