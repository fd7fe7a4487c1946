#include "Reflection/ReflectionObject.h"

#include "Threading/MutexScopedLock.h"

namespace zv::tr {

ReflectionObject::~ReflectionObject()
{
    MutexScopedLock lock(mWeakRefMutex);
    if (mWeakRefInfo != nullptr) {
        mWeakRefInfo->mOwner = nullptr;
        mWeakRefInfo->Release();
        mWeakRefInfo = nullptr;
    }
}

WeakRefInfo* ReflectionObject::RequestWeakRefInfo()
{
    MutexScopedLock lock(mWeakRefMutex);
    if (mWeakRefInfo == nullptr) {
        mWeakRefInfo = new WeakRefInfo(this);
    }
    return mWeakRefInfo;
}

}  // namespace zv::tr
