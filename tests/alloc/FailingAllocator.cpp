/*
 * Counts and fails allocations for the whole process. The replaced operator new forms end in
 * Allocate, which notes the size, takes a number from a shared counter and then either fails on
 * the chosen number or gets memory from malloc. The operator delete forms end in Release, which
 * lowers the live count and frees. A FailingAllocator holds just two starting values, sets the
 * number that is to fail and reports differences from those values, so allocations made by other
 * threads meanwhile are included.
 */
#include "FailingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so that allocations made during static
// initialisation are counted too.
std::atomic<long> gAllocationCount{0};
std::atomic<long> gLiveBlockCount{0};
// The absolute number of the allocation that is to fail; 0 for none.
std::atomic<long> gFailingAllocation{0};
std::atomic<bool> gFailed{false};
std::atomic<bool> gArmed{false};
std::atomic<std::size_t> gLargestRequest{0};

void NoteRequest(std::size_t size)
{
    std::size_t largest = gLargestRequest.load();
    // A failed exchange reloads largest, so the loop ends once this size is stored or another
    // thread has stored one at least as large.
    while (size > largest && !gLargestRequest.compare_exchange_weak(largest, size)) {
    }
}

// Counts the allocation and tells whether it is the one that fails.
bool TakeTurn()
{
    long number = gAllocationCount.fetch_add(1) + 1;
    long failing = gFailingAllocation.load();
    // The exchange clears the number, so the failure happens once, and not at all if the
    // destructor cleared it first.
    if (failing != 0 && number == failing && gFailingAllocation.compare_exchange_strong(failing, 0)) {
        gFailed.store(true);
        return false;
    }
    return true;
}

// malloc gives what the replaced operator new gave: the runtime's own
// operator new is a loop around it. ASan replaces malloc, so its checks and
// the leak report at exit still see every block.
void* AllocateUnaligned(std::size_t size)
{
    // malloc(0) may return null, which Allocate would take for exhausted memory.
    return std::malloc(size != 0 ? size : 1);
}

// The block starts with room for the pointer that malloc returned, stored
// just below the aligned address; this keeps to portable calls on both
// targets.
void* AllocateAligned(std::size_t size, std::size_t alignment)
{
    if (alignment < alignof(void*)) {
        alignment = alignof(void*);
    }
    std::size_t extra = alignment + sizeof(void*);
    // Without this check size + extra could wrap round to a small request that succeeds.
    if (size > SIZE_MAX - extra) {
        return nullptr;
    }
    void* raw = std::malloc(size + extra);
    if (raw == nullptr) {
        return nullptr;
    }
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    // The mask needs a power of two. With 8-byte pointers, size 24 and alignment 64, 96 bytes are
    // requested; if raw is 0x1010, the address becomes 0x1018, then 0x1040, and raw is stored at
    // 0x1038.
    address = (address + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
    void* aligned = reinterpret_cast<void*>(address);
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

// An alignment of 0 selects the plain layout. The turn is taken once, before the loop, so retries
// after a new handler do not count again, and the chosen failure does not call the handler.
void* Allocate(std::size_t size, std::size_t alignment, bool nothrow)
{
    NoteRequest(size);
    if (!TakeTurn()) {
        if (nothrow) {
            return nullptr;
        }
        throw std::bad_alloc();
    }
    for (;;) {
        void* block = alignment == 0 ? AllocateUnaligned(size) : AllocateAligned(size, alignment);
        if (block != nullptr) {
            gLiveBlockCount.fetch_add(1);
            return block;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            if (nothrow) {
                return nullptr;
            }
            throw std::bad_alloc();
        }
        handler();
    }
}

void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return Allocate(size, alignment, true);
    } catch (const std::bad_alloc&) {
        // Only a new handler that throws gets here.
        return nullptr;
    }
}

// The flag must match the way the block was allocated, since only aligned blocks have malloc's
// pointer stored below them. Null is not counted, because no live block stands behind it.
void Release(void* block, bool aligned) noexcept
{
    if (block == nullptr) {
        return;
    }
    gLiveBlockCount.fetch_sub(1);
    std::free(aligned ? static_cast<void**>(block)[-1] : block);
}

}  // namespace

namespace zvtest {

FailingAllocator::FailingAllocator(long failAt)
    : mFirstAllocation(gAllocationCount.load() + 1), mLiveBlocksAtStart(gLiveBlockCount.load())
{
    // A second live object would overwrite the shared failing number and results of the first, so
    // the program stops instead.
    bool wasArmed = gArmed.exchange(true);
    if (wasArmed) {
        std::abort();
    }
    gFailed.store(false);
    gLargestRequest.store(0);
    // With 10 allocations made so far, mFirstAllocation is 11 and failAt 2 sets number 12.
    gFailingAllocation.store(failAt > 0 ? mFirstAllocation + failAt - 1 : 0);
}

FailingAllocator::~FailingAllocator()
{
    // A number not reached yet must not fire after this object is gone. It is cleared before
    // gArmed, so that it cannot wipe the number of a successor.
    gFailingAllocation.store(0);
    gArmed.store(false);
}

long FailingAllocator::GetAllocationCount() const
{
    return gAllocationCount.load() - mFirstAllocation + 1;
}

bool FailingAllocator::HasFailed() const
{
    return gFailed.load();
}

long FailingAllocator::GetLiveBlockDelta() const
{
    return gLiveBlockCount.load() - mLiveBlocksAtStart;
}

std::size_t FailingAllocator::GetLargestRequest() const
{
    return gLargestRequest.load();
}

}  // namespace zvtest

void* operator new(std::size_t size)
{
    return Allocate(size, 0, false);
}

void* operator new[](std::size_t size)
{
    return Allocate(size, 0, false);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 0);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 0);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment), false);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment), false);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept
{
    Release(block, false);
}

void operator delete[](void* block) noexcept
{
    Release(block, false);
}

void operator delete(void* block, std::size_t) noexcept
{
    Release(block, false);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Release(block, false);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block, false);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block, false);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    Release(block, true);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    Release(block, true);
}

// The size and the alignment are not needed: the stored pointer alone leads back to the malloc
// block.
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block, true);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block, true);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(block, true);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(block, true);
}
