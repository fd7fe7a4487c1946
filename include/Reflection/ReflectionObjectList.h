#pragma once

#include "Base/Collection.h"
#include "Base/RefObject.h"

namespace zv::tr {

// A reference-counted list that holds one reference per non-null element:
// taken on insertion and replacement, given back on removal, replacement,
// clearing and destruction. T is a pointer to a RefObject.
template<typename T>
class ReflectionObjectList : public RefObject, public Collection<T>
{
public:
    ~ReflectionObjectList() override { ReflectionObjectList::ClearItems(); }

protected:
    void InsertItem(int index, const T& item) override
    {
        Collection<T>::InsertItem(index, item);
        if (item != nullptr) {
            item->AddRef();
        }
    }
    // The list is emptied before the releases, so that an element whose
    // destruction looks at the list finds it consistent.
    void ClearItems() override
    {
        Array<T> items = this->GetItems();
        Collection<T>::ClearItems();
        for (const T& item : items.GetVector()) {
            if (item != nullptr) {
                item->Release();
            }
        }
    }
    void RemoveItem(int index) override
    {
        T item = this->GetAt(index);
        Collection<T>::RemoveItem(index);
        if (item != nullptr) {
            item->Release();
        }
    }
    void SetItem(int index, const T& item) override
    {
        T old = this->GetAt(index);
        if (item != nullptr) {
            item->AddRef();
        }
        Collection<T>::SetItem(index, item);
        if (old != nullptr) {
            old->Release();
        }
    }
};

}  // namespace zv::tr
