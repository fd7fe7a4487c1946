/*
 * Keeps a process-wide chain of device factory overrides, each object linking to the one before
 * it, under a single mutex. GetCurrent returns a copy of the innermost factory, or an empty one
 * without overrides.
 */
#include "Graphics/Device/ScopedDeviceOverride.h"

#include "Threading/Mutex.h"
#include "Threading/MutexScopedLock.h"

namespace zv {
namespace Driver {
namespace detail {

namespace {

struct OverrideStack
{
    Mutex lock;
    ScopedDeviceOverride* innermost = nullptr;  // guarded by lock
};

OverrideStack& GetStack()
{
    static OverrideStack stack;
    return stack;
}

}  // namespace

ScopedDeviceOverride::ScopedDeviceOverride(Factory factory) : mFactory(std::move(factory))
{
    OverrideStack& stack = GetStack();
    MutexScopedLock lock(stack.lock);
    mPrevious = stack.innermost;
    stack.innermost = this;
}

// Restores the link saved at construction, so overrides have to end in the reverse order of their
// creation.
ScopedDeviceOverride::~ScopedDeviceOverride()
{
    OverrideStack& stack = GetStack();
    MutexScopedLock lock(stack.lock);
    stack.innermost = mPrevious;
}

ScopedDeviceOverride::Factory ScopedDeviceOverride::GetCurrent()
{
    OverrideStack& stack = GetStack();
    MutexScopedLock lock(stack.lock);
    return stack.innermost != nullptr ? stack.innermost->mFactory : Factory();
}

}  // namespace detail
}  // namespace Driver
}  // namespace zv
