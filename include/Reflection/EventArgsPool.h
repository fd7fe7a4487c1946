#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Base/SortedArray.h"
#include "Reflection/ReflectionEventArgs.h"
#include "Reflection/TypeInfo.h"

#include <memory>
#include <new>
#include <utility>

namespace zv::tr {

// Reuses event arguments instead of allocating one per event: an instance
// whose only reference is the pool's is rebuilt in place for the next use.
// Not locked: used on the thread that drives the user interface.
class EventArgsPool
{
public:
    EventArgsPool() = default;
    EventArgsPool(const EventArgsPool&) = delete;
    EventArgsPool& operator=(const EventArgsPool&) = delete;
    ~EventArgsPool();

    // A T with the handled flag false and one reference for the caller.
    template<typename T, typename... TArgs>
    T* Create(TArgs&&... args)
    {
        T* instance = nullptr;
        ArgsList* list = nullptr;
        if (mLists.TryGetValue(T::GetClassTypeInfo(), &list)) {
            for (ReflectionEventArgs* candidate : list->GetVector()) {
                if (candidate->GetReferenceCount() == 1) {
                    instance = Rebuild<T>(list, candidate, std::forward<TArgs>(args)...);
                    break;
                }
            }
        }
        if (instance == nullptr) {
            instance = new T(std::forward<TArgs>(args)...);
            Register(instance);
        }
        instance->SetHandled(false);
        instance->AddRef();
        return instance;
    }

    // The number of instances kept for one class.
    int GetInstanceCount(const TypeInfo* type) const;

private:
    using ArgsList = Array<ReflectionEventArgs*>;

    template<typename T, typename... TArgs>
    static T* Rebuild(ArgsList* list, ReflectionEventArgs* candidate, TArgs&&... args)
    {
        candidate->~ReflectionEventArgs();
        try {
            return new (candidate) T(std::forward<TArgs>(args)...);
        } catch (...) {
            // The old instance is gone: forget its memory rather than keep a
            // dead object in the list.
            list->Remove(candidate);
            ::operator delete(candidate);
            throw;
        }
    }

    void Register(ReflectionEventArgs* instance);

    SortedArray<const TypeInfo*, ArgsList*> mLists;
};

}  // namespace zv::tr
