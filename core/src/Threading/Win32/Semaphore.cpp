/*
 * Implements the counting semaphore with a Win32 semaphore object, which keeps the count and the
 * maximum itself.
 */
#include "Threading/Semaphore.h"

#include "Base/Assert.h"

#include <windows.h>

namespace zv {

struct Semaphore::Impl
{
    HANDLE semaphore = nullptr;
};

Semaphore::Semaphore(int initialCount, int maxCount) : mImpl(std::make_unique<Impl>())
{
    ZV_ASSERT(initialCount >= 0);
    ZV_ASSERT(maxCount >= 1);
    ZV_ASSERT(initialCount <= maxCount);
    mImpl->semaphore = CreateSemaphoreA(nullptr, initialCount, maxCount, nullptr);
}

Semaphore::~Semaphore()
{
    if (mImpl->semaphore != nullptr) {
        CloseHandle(mImpl->semaphore);
    }
}

void Semaphore::Lock()
{
    WaitForSingleObject(mImpl->semaphore, INFINITE);
}

void Semaphore::Unlock()
{
    LONG previous = 0;
    // At the maximum the call fails and leaves the count unchanged, so a surplus Unlock has no
    // effect.
    ReleaseSemaphore(mImpl->semaphore, 1, &previous);
}

}  // namespace zv
