/*
 * Lets weak references reach an object without keeping it alive.
 */
#include "Reflection/WeakRefInfo.h"

#include "Reflection/ReflectionObject.h"
#include "Threading/MutexScopedLock.h"

namespace zv::tr {

ReflectionObject* WeakRefInfo::GetOwner() const
{
    MutexScopedLock lock(mOwnerMutex);
    return mOwner;
}

ReflectionObject* WeakRefInfo::AcquireOwner()
{
    MutexScopedLock lock(mOwnerMutex);
    // The destructor needs this lock too, so the object cannot vanish during TryAddRef; a refused
    // reference yields null.
    return mOwner != nullptr && mOwner->TryAddRef() ? mOwner : nullptr;
}

}  // namespace zv::tr
