#pragma once

#include "Base/RefPtr.h"
#include "UI/UIEventArgs.h"

#include <map>
#include <new>
#include <utility>
#include <vector>

namespace zv {
namespace tr {
class TypeInfo;
}

namespace detail {

// Reusable event arguments: each injection takes one, dispatches it and
// lets it go. An object only the pool still holds is rebuilt in place from
// the new values, so steady input allocates nothing. An object a handler
// keeps stays out of reuse until it is released. Main thread only.
class EventArgsPool
{
public:
    EventArgsPool() = default;
    EventArgsPool(const EventArgsPool&) = delete;
    EventArgsPool& operator=(const EventArgsPool&) = delete;

    // An object of T made from `args`, not handled, with a reference for
    // the caller.
    template <typename T, typename... Args>
    RefPtr<T> Create(Args&&... args)
    {
        std::vector<RefPtr<UIEventArgs>>& list = mLists[T::GetClassTypeInfo()];
        for (RefPtr<UIEventArgs>& pooled : list) {
            if (pooled->GetReferenceCount() == 1) {
                // The pool's reference is the only one: the object is built
                // anew in the same memory, its count again 1 for the pool.
                T* object = static_cast<T*>(pooled.Get());
                object->~T();
                new (object) T(std::forward<Args>(args)...);
                return RefPtr<T>(object, true);
            }
        }
        RefPtr<T> created(new T(std::forward<Args>(args)...), false);
        list.push_back(RefPtr<UIEventArgs>(created.Get(), true));
        return created;
    }

    // Objects of T the pool holds, for tests and diagnostics.
    template <typename T>
    int GetPooledCount() const
    {
        const auto it = mLists.find(T::GetClassTypeInfo());
        return it == mLists.end() ? 0 : static_cast<int>(it->second.size());
    }

private:
    std::map<const tr::TypeInfo*, std::vector<RefPtr<UIEventArgs>>> mLists;
};

}  // namespace detail
}  // namespace zv
