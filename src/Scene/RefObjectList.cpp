#include "Scene/RefObjectList.h"

#include "Base/Exception.h"

#include <utility>

namespace zv {

RefObjectList::~RefObjectList() { Clear(); }

void RefObjectList::Add(RefObject* item)
{
    if (item == nullptr) {
        ZV_THROW(ArgumentException());
    }
    mItems.Add(item);
    item->AddRef();
    OnItemAdded(item);
}

void RefObjectList::RemoveAt(int index)
{
    RefObject* item = mItems.GetAt(index);
    mItems.RemoveAt(index);
    OnItemRemoved(item);
    item->Release();
}

void RefObjectList::Clear()
{
    // Emptied before the releases, so that an item whose destruction looks
    // at this list finds it consistent.
    Array<RefObject*> items = std::move(mItems);
    for (RefObject* item : items.GetVector()) {
        OnItemRemoved(item);
        item->Release();
    }
}

RefObject* RefObjectList::GetAt(int index) const { return mItems.GetAt(index); }

void RefObjectList::OnItemAdded(RefObject*) {}

void RefObjectList::OnItemRemoved(RefObject*) {}

}  // namespace zv
