/*
 * Checks the replaced operators through a table that pairs each form of operator new with a
 * matching operator delete. The parameterised test runs once for each row: first with the second
 * of three allocations failing, then with a FailingAllocator that only counts. Results are copied
 * into locals while that object lives and checked after it is gone, so that allocations made by
 * the test framework's checks are neither counted nor failed.
 */
#include "FailingAllocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <ostream>

namespace {

struct AllocationForm
{
    const char* name;
    void* (*allocate)();
    void (*release)(void* block);
    // True when the form reports failure by returning null, false when it throws std::bad_alloc.
    bool nothrow;
    // The alignment the returned address must have, or 0 when the test checks none.
    std::size_t alignment;
};

constexpr std::size_t kBlockSize = 24;
// Larger than the alignment malloc usually gives, so a form that ignored the argument would be
// likely to show up in the address check.
constexpr std::align_val_t kAlignment{64};

// The operators are called directly, because a compiler may leave out the allocation of a new
// expression but not such a call. The lambdas capture nothing, which lets them convert to the
// function pointers of the struct.
const AllocationForm kForms[] = {
    {"Single", [] { return ::operator new(kBlockSize); }, [](void* p) { ::operator delete(p); }, false, 0},
    {"Array", [] { return ::operator new[](kBlockSize); }, [](void* p) { ::operator delete[](p); }, false, 0},
    {"SingleSized", [] { return ::operator new(kBlockSize); }, [](void* p) { ::operator delete(p, kBlockSize); },
     false, 0},
    {"ArraySized", [] { return ::operator new[](kBlockSize); },
     [](void* p) { ::operator delete[](p, kBlockSize); }, false, 0},
    {"SingleNoThrow", [] { return ::operator new(kBlockSize, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }, true, 0},
    {"ArrayNoThrow", [] { return ::operator new[](kBlockSize, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }, true, 0},
    {"SingleAligned", [] { return ::operator new(kBlockSize, kAlignment); },
     [](void* p) { ::operator delete(p, kAlignment); }, false, 64},
    {"ArrayAligned", [] { return ::operator new[](kBlockSize, kAlignment); },
     [](void* p) { ::operator delete[](p, kAlignment); }, false, 64},
    {"SingleAlignedSized", [] { return ::operator new(kBlockSize, kAlignment); },
     [](void* p) { ::operator delete(p, kBlockSize, kAlignment); }, false, 64},
    {"ArrayAlignedSized", [] { return ::operator new[](kBlockSize, kAlignment); },
     [](void* p) { ::operator delete[](p, kBlockSize, kAlignment); }, false, 64},
    {"SingleAlignedNoThrow", [] { return ::operator new(kBlockSize, kAlignment, std::nothrow); },
     [](void* p) { ::operator delete(p, kAlignment, std::nothrow); }, true, 64},
    {"ArrayAlignedNoThrow", [] { return ::operator new[](kBlockSize, kAlignment, std::nothrow); },
     [](void* p) { ::operator delete[](p, kAlignment, std::nothrow); }, true, 64},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const AllocationForm& form, std::ostream* out)
{
    *out << form.name;
}

class FailingAllocatorForm : public ::testing::TestWithParam<AllocationForm>
{
};

// Three allocations with the second one failing: the first and the third
// succeed, the failure takes the form's own way, and releasing the two
// blocks leaves the live count where it was. Counting alone fails nothing.
TEST_P(FailingAllocatorForm, FailsOnlyTheChosenAllocation)
{
    const AllocationForm& form = GetParam();
    // The null start matters for the throwing forms: when the second call throws, blocks[1] is not
    // assigned and must still compare equal to null.
    void* blocks[3] = {};
    bool threw = false;
    long allocations = 0;
    long liveWhileHeld = 0;
    long liveAfter = 0;
    bool failed = false;
    {
        zvtest::FailingAllocator failing(2);
        for (void*& block : blocks) {
            try {
                block = form.allocate();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        liveWhileHeld = failing.GetLiveBlockDelta();
        // One of the three is null, so this also covers deleting null, which must leave the live
        // count alone.
        for (void* block : blocks) {
            form.release(block);
        }
        allocations = failing.GetAllocationCount();
        liveAfter = failing.GetLiveBlockDelta();
        failed = failing.HasFailed();
    }
    EXPECT_NE(nullptr, blocks[0]);
    EXPECT_EQ(nullptr, blocks[1]);
    EXPECT_NE(nullptr, blocks[2]);
    // Exactly one of the two ways of failing is expected: an exception from the throwing forms,
    // none from the nothrow forms.
    EXPECT_EQ(!form.nothrow, threw);
    EXPECT_EQ(3, allocations);
    EXPECT_TRUE(failed);
    EXPECT_EQ(2, liveWhileHeld);
    EXPECT_EQ(0, liveAfter);

    void* kept = nullptr;
    {
        zvtest::FailingAllocator counting(0);
        kept = form.allocate();
        allocations = counting.GetAllocationCount();
        liveAfter = counting.GetLiveBlockDelta();
        failed = counting.HasFailed();
    }
    // Released only after the live count was read, which is why that count is 1 here and not 0.
    form.release(kept);
    EXPECT_NE(nullptr, kept);
    EXPECT_EQ(1, allocations);
    EXPECT_EQ(1, liveAfter);
    EXPECT_FALSE(failed);
    if (form.alignment != 0) {
        // Only the address values are used here, as both blocks have already been released.
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(blocks[0]) % form.alignment);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(blocks[2]) % form.alignment);
    }
}

INSTANTIATE_TEST_SUITE_P(alloc, FailingAllocatorForm, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<AllocationForm>& info) { return info.param.name; });

}  // namespace
