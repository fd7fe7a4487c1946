#pragma once

#include <memory>

namespace zv {

// Re-entrant critical section: the thread that holds it may lock it again,
// and each Lock needs its own Unlock.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace zv
