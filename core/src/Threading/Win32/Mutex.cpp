/*
 * Wraps a critical section, which its owning thread may enter again; each Lock needs its own
 * Unlock.
 */
#include "Threading/Mutex.h"

#include <windows.h>

namespace zv {

struct Mutex::Impl
{
    CRITICAL_SECTION section;
};

Mutex::Mutex() : mImpl(std::make_unique<Impl>())
{
    InitializeCriticalSection(&mImpl->section);
}

Mutex::~Mutex()
{
    DeleteCriticalSection(&mImpl->section);
}

void Mutex::Lock()
{
    EnterCriticalSection(&mImpl->section);
}

void Mutex::Unlock()
{
    LeaveCriticalSection(&mImpl->section);
}

}  // namespace zv
