#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"

namespace zv {

// A list that holds one reference to each of its items, in insertion order.
// Caller's thread only.
class RefObjectList : public RefObject
{
public:
    RefObjectList() = default;
    ~RefObjectList() override;

    // Takes a reference; a null item is a zv::ArgumentException.
    void Add(RefObject* item);
    // Releases the list's reference, which may delete the item. An index
    // outside 0 to count - 1 is a zv::OutOfRangeException.
    void RemoveAt(int index);
    void Clear();
    RefObject* GetAt(int index) const;
    int GetCount() const { return mItems.GetCount(); }

protected:
    virtual void OnItemAdded(RefObject* item);
    virtual void OnItemRemoved(RefObject* item);

private:
    Array<RefObject*> mItems;
};

// Typed access to a reference list of T, a class derived from RefObject.
template<typename T>
class RefObjectListBase : public RefObjectList
{
public:
    void Add(T* item) { RefObjectList::Add(item); }
    T* GetAt(int index) const { return static_cast<T*>(RefObjectList::GetAt(index)); }
};

}  // namespace zv
