/*
 * Wraps std::recursive_mutex: the holding thread may lock again, and must unlock as many times.
 */
#include "Threading/Mutex.h"

#include <mutex>

namespace zv {

struct Mutex::Impl
{
    std::recursive_mutex mutex;
};

Mutex::Mutex() : mImpl(std::make_unique<Impl>()) {}

Mutex::~Mutex() = default;

void Mutex::Lock()
{
    mImpl->mutex.lock();
}

void Mutex::Unlock()
{
    mImpl->mutex.unlock();
}

}  // namespace zv
