/*
 * Keeps event-args instances in one list per exact runtime type and gives up their references when
 * the pool is destroyed.
 */
#include "Reflection/EventArgsPool.h"

namespace zv::tr {

EventArgsPool::~EventArgsPool()
{
    for (const auto& entry : mLists) {
        for (ReflectionEventArgs* instance : entry.second->GetVector()) {
            instance->Release();
        }
        delete entry.second;
    }
    mLists.Clear();
}

int EventArgsPool::GetInstanceCount(const TypeInfo* type) const
{
    ArgsList* list = nullptr;
    return mLists.TryGetValue(type, &list) ? list->GetCount() : 0;
}

// Takes over one reference from the caller: none is added here, yet the destructor releases one
// per entry.
void EventArgsPool::Register(ReflectionEventArgs* instance)
{
    const TypeInfo* type = instance->GetThisTypeInfo();
    ArgsList* list = nullptr;
    if (!mLists.TryGetValue(type, &list)) {
        auto created = std::make_unique<ArgsList>();
        mLists.Add(type, created.get());
        // The unique_ptr lets go only after the map accepted the list, so a throwing Add does not
        // leak it.
        list = created.release();
    }
    list->Add(instance);
}

}  // namespace zv::tr
