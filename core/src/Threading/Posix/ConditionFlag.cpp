/*
 * Implements the flag with a mutex, a condition variable and a bool. The flag stays true until
 * SetFalse, so waiters pass for as long as it is set.
 */
#include "Threading/ConditionFlag.h"

#include <condition_variable>
#include <mutex>

namespace zv {

struct ConditionFlag::Impl
{
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool value = false;  // guarded by mutex
};

ConditionFlag::ConditionFlag() : ConditionFlag(false) {}

ConditionFlag::ConditionFlag(bool initial) : mImpl(std::make_unique<Impl>())
{
    mImpl->value = initial;
}

ConditionFlag::~ConditionFlag() = default;

void ConditionFlag::SetTrue()
{
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        mImpl->value = true;
    }
    mImpl->changed.notify_all();
}

void ConditionFlag::SetFalse()
{
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->value = false;
}

bool ConditionFlag::IsTrue() const
{
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->value;
}

void ConditionFlag::Wait() const
{
    std::unique_lock<std::mutex> lock(mImpl->mutex);
    // The predicate lets a flag that is already true pass at once and sends a spurious wake-up
    // back to sleep.
    mImpl->changed.wait(lock, [this] { return mImpl->value; });
}

}  // namespace zv
