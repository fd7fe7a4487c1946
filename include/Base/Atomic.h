#pragma once

#include <atomic>
#include <cstdint>

namespace zv {

// A signed 32-bit integer touched only through interlocked operations.
class Atomic
{
public:
    explicit Atomic(int32_t value = 0) : mValue(value) {}
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    int32_t Get() const { return mValue.load(); }
    void Set(int32_t value) { mValue.exchange(value); }
    // Both return the new value.
    int32_t Increment() { return mValue.fetch_add(1) + 1; }
    int32_t Decrement() { return mValue.fetch_sub(1) - 1; }
    // Increments only a positive value, so that a count that reached 0
    // never comes back; false when it had.
    bool IncrementIfPositive()
    {
        int32_t value = mValue.load();
        while (value > 0) {
            if (mValue.compare_exchange_weak(value, value + 1)) {
                return true;
            }
        }
        return false;
    }

private:
    std::atomic<int32_t> mValue;
};

}  // namespace zv
