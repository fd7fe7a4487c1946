#pragma once

#include "Base/RefObject.h"
#include "Reflection/WeakRefInfo.h"
#include "Threading/Mutex.h"

namespace zv::tr {

// Base of objects that take part in reflection and cross the C boundary.
// The binding handle slot belongs to the exported layer: the object only
// carries it. The weak-reference record is made on first request.
class ReflectionObject : public RefObject
{
public:
    ReflectionObject() = default;
    ~ReflectionObject() override;

    int* GetBindingHandle() const { return mBindingHandle; }
    void SetBindingHandle(int* handle) { mBindingHandle = handle; }

    // The same record for every call on one object.
    WeakRefInfo* RequestWeakRefInfo();

private:
    int* mBindingHandle = nullptr;
    WeakRefInfo* mWeakRefInfo = nullptr;  // guarded by mWeakRefMutex
    Mutex mWeakRefMutex;
};

// Same slots as its base; the type that reflected arrays derive from.
class ReflectionArrayObject : public ReflectionObject
{
};

}  // namespace zv::tr
