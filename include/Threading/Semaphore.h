#pragma once

#include <memory>

namespace zv {

// Counts work items: Lock takes one (blocking at zero), Unlock gives one
// back. Giving back beyond the maximum is ignored.
class Semaphore
{
public:
    Semaphore(int initialCount, int maxCount);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Lock();
    void Unlock();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace zv
