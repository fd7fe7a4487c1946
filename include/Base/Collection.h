#pragma once

#include "Base/Array.h"
#include "Base/Exception.h"

namespace zv {

// A list whose every change goes through four overridable hooks, so that a
// subclass sees each insertion, removal, replacement and clearing.
template<typename T>
class Collection
{
public:
    Collection() = default;
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;
    // Runs this class's own ClearItems; a subclass's override does not run
    // from here.
    virtual ~Collection() { Collection::ClearItems(); }

    void Add(const T& item) { InsertItem(GetCount(), item); }
    void Insert(int index, const T& item) { InsertItem(index, item); }
    void RemoveAt(int index) { RemoveItem(index); }
    // Removes the first element equal to `item`.
    bool Remove(const T& item)
    {
        int index = IndexOf(item);
        if (index < 0) {
            return false;
        }
        RemoveItem(index);
        return true;
    }
    void Clear() { ClearItems(); }
    void SetAt(int index, const T& item) { SetItem(index, item); }

    int GetCount() const { return mItems.GetCount(); }
    bool IsEmpty() const { return mItems.IsEmpty(); }
    const T& GetAt(int index) const { return mItems.GetAt(index); }
    int IndexOf(const T& item) const
    {
        for (int i = 0; i < mItems.GetCount(); ++i) {
            if (mItems.GetAt(i) == item) {
                return i;
            }
        }
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    // Only an empty collection can be resized.
    void Resize(int count)
    {
        if (!mItems.IsEmpty()) {
            ZV_THROW(NotImplementedException());
        }
        mItems.Resize(count);
    }

    typename Array<T>::const_iterator begin() const { return mItems.cbegin(); }
    typename Array<T>::const_iterator end() const { return mItems.cend(); }

protected:
    virtual void InsertItem(int index, const T& item) { mItems.Insert(index, item); }
    virtual void ClearItems() { mItems.Clear(); }
    virtual void RemoveItem(int index) { mItems.RemoveAt(index); }
    virtual void SetItem(int index, const T& item) { mItems.SetAt(index, item); }

    Array<T>& GetItems() { return mItems; }
    const Array<T>& GetItems() const { return mItems; }

private:
    Array<T> mItems;
};

}  // namespace zv
