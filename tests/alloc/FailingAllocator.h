#pragma once

#include <cstddef>

namespace zvtest {

// This test program replaces every form of the global operator new and
// operator delete. All allocations are counted; while an object of this
// class lives, the chosen allocation from its construction on fails: the
// throwing forms throw std::bad_alloc, the nothrow forms return null. Only
// that one fails, so that unwinding and error paths can still allocate, and
// so that an allocation failure which a caller swallows shows up as a
// result that differs from a clean run. One object at a time.
class FailingAllocator
{
public:
    // failAt 1 fails the first allocation from now, 2 the second, and so on;
    // 0 fails none and only counts.
    explicit FailingAllocator(long failAt);
    ~FailingAllocator();
    FailingAllocator(const FailingAllocator&) = delete;
    FailingAllocator& operator=(const FailingAllocator&) = delete;

    // Allocations attempted since construction, the failed one included.
    long GetAllocationCount() const;
    bool HasFailed() const;
    // Blocks allocated since construction and not released, less the older
    // blocks released meanwhile: 0 when a run gave back what it took.
    long GetLiveBlockDelta() const;
    // The largest block asked for since construction, granted or not.
    std::size_t GetLargestRequest() const;

private:
    long mFirstAllocation;
    long mLiveBlocksAtStart;
};

}  // namespace zvtest
