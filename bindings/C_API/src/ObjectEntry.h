#pragma once

#include <cstddef>
#include <cstdint>

namespace zv::tr {
class ReflectionObject;
}

namespace zv::capi {

// One slot of the handle table. Bindings read it through
// ZVObject_GetInternalObject, so its layout is part of the interface.
struct ObjectEntry
{
    tr::ReflectionObject* Object = nullptr;  // null when empty or released
    intptr_t UserData = 0;                   // the caller's, never read here
    int Index = 0;                           // the slot's own handle once in use
    int RefCount = 0;                        // the caller's count, not the engine's
};

static_assert(offsetof(ObjectEntry, Object) == 0, "the object pointer comes first");
static_assert(sizeof(ObjectEntry) == 2 * sizeof(void*) + 2 * sizeof(int), "ObjectEntry layout");

}  // namespace zv::capi
