/*
 * Implements a counting semaphore: Lock sleeps until the count is positive and takes one, Unlock
 * gives one back and wakes one waiter.
 */
#include "Threading/Semaphore.h"

#include "Base/Assert.h"

#include <condition_variable>
#include <mutex>

namespace zv {

struct Semaphore::Impl
{
    std::mutex mutex;
    std::condition_variable released;
    int count = 0;     // guarded by mutex
    int maxCount = 1;
};

Semaphore::Semaphore(int initialCount, int maxCount) : mImpl(std::make_unique<Impl>())
{
    ZV_ASSERT(initialCount >= 0);
    ZV_ASSERT(maxCount >= 1);
    ZV_ASSERT(initialCount <= maxCount);
    mImpl->count = initialCount;
    mImpl->maxCount = maxCount;
}

Semaphore::~Semaphore() = default;

void Semaphore::Lock()
{
    std::unique_lock<std::mutex> lock(mImpl->mutex);
    mImpl->released.wait(lock, [this] { return mImpl->count > 0; });
    --mImpl->count;
}

void Semaphore::Unlock()
{
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        // A full semaphore ignores the release: with a maximum of 1, two Unlock calls in a row
        // still let only one Lock through.
        if (mImpl->count >= mImpl->maxCount) {
            return;
        }
        ++mImpl->count;
    }
    mImpl->released.notify_one();
}

}  // namespace zv
