#pragma once

#include "Threading/Mutex.h"

namespace zv {

// Holds a Mutex for the length of a block.
class MutexScopedLock
{
public:
    explicit MutexScopedLock(Mutex& mutex) : mMutex(&mutex) { mMutex->Lock(); }
    ~MutexScopedLock() { mMutex->Unlock(); }
    MutexScopedLock(const MutexScopedLock&) = delete;
    MutexScopedLock& operator=(const MutexScopedLock&) = delete;

private:
    Mutex* mMutex;
};

}  // namespace zv
