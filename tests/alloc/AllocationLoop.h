#pragma once

#include "FailingAllocator.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

// The allocation-failure loops the reader tests share: a clean run to learn
// the allocation count, then a run with each allocation failing in turn.

namespace zvtest {

// Loads that report their outcome as text: the clean result, "out of
// memory", or the engine exception's message.

// Runs load(stream) over a memory stream of the bytes.
template <typename Load>
std::string LoadOutcome(const void* data, size_t size, Load&& load)
{
    // Building the text of an engine exception may meet the failure too.
    try {
        zv::RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(data, size, false);
        try {
            return load(stream.Get());
        } catch (const zv::OutOfMemoryException&) {
            return "out of memory";
        } catch (const std::bad_alloc&) {
            return "out of memory";
        } catch (const zv::Exception& e) {
            return std::string("engine exception ") + e.GetMessage();
        }
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
}

struct CleanLoad
{
    std::string result;
    long allocations = 0;
};

// The first load makes the process-wide records it needs once; the second
// counts and must give back what it took.
template <typename Load>
CleanLoad CountCleanLoad(Load&& load)
{
    load();
    CleanLoad clean;
    clean.result.reserve(256);
    {
        FailingAllocator counting(0);
        clean.result.assign(load());
        clean.allocations = counting.GetAllocationCount();
        EXPECT_EQ(counting.GetLiveBlockDelta(), 0);
    }
    return clean;
}

// Each of the clean load's allocations failing in turn: a load ends with the
// clean result or an allocation failure, and gives back every block.
template <typename Load>
void ExpectEachFailingLoad(Load&& load, const CleanLoad& clean)
{
    for (long failAt = 1; failAt <= clean.allocations; ++failAt) {
        FailingAllocator failing(failAt);
        const std::string result = load();
        if (failing.HasFailed()) {
            EXPECT_TRUE(result == clean.result || result == "out of memory") << failAt << ": " << result;
        } else {
            EXPECT_EQ(result, clean.result) << failAt;
        }
        EXPECT_EQ(failing.GetLiveBlockDelta(), 0) << failAt;
    }
}

// Runs that leave a digest of what they made, failing allocations from the
// first on until a run makes no failing allocation.

enum class Outcome
{
    Completed,
    OutOfMemory,
    Unexpected,
};

struct RunResult
{
    Outcome outcome = Outcome::Completed;
    std::string digest;
    std::string error;
    long allocations = 0;
    long liveBlockDelta = 0;
    bool failed = false;
};

// exercise(digest) with allocation failAt failing. Nothing is allocated on
// the test's behalf while the failure is armed: the digest has its room
// reserved before.
template <typename Exercise>
RunResult RunFailingAt(long failAt, Exercise&& exercise)
{
    RunResult result;
    result.digest.reserve(1 << 16);
    {
        FailingAllocator failing(failAt);
        try {
            exercise(result.digest);
        } catch (const std::bad_alloc&) {
            result.outcome = Outcome::OutOfMemory;
        } catch (const zv::OutOfMemoryException&) {
            result.outcome = Outcome::OutOfMemory;
        } catch (const zv::Exception& e) {
            result.outcome = Outcome::Unexpected;
            result.error = e.GetMessage();
        } catch (...) {
            result.outcome = Outcome::Unexpected;
            result.error = "an exception of unknown type";
        }
        result.allocations = failing.GetAllocationCount();
        result.failed = failing.HasFailed();
        result.liveBlockDelta = failing.GetLiveBlockDelta();
    }
    return result;
}

// run(failAt) returns a RunResult; afterEach() adds the caller's checks to
// every failing run. Every run must end with the clean run's digest or with
// an allocation failure, and give back every block. The clean run is
// returned through clean.
template <typename Run, typename AfterEach>
void ExpectEachFailingRun(Run&& run, AfterEach&& afterEach, RunResult& clean)
{
    // The first run and the first exception build the lazily made shared
    // objects (back-trace symbol tables among them), which stay for the
    // process and are no run's to give back.
    run(0);
    try {
        ZV_THROW(zv::OutOfMemoryException());
    } catch (const zv::OutOfMemoryException&) {
    }
    clean = run(0);
    ASSERT_EQ(Outcome::Completed, clean.outcome) << clean.error;
    ASSERT_GT(clean.allocations, 0);
    EXPECT_EQ(0, clean.liveBlockDelta);
    const long limit = clean.allocations * 4 + 64;
    long runs = 0;
    for (long failAt = 1; failAt <= limit; ++failAt) {
        const RunResult result = run(failAt);
        ++runs;
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " of " + std::to_string(clean.allocations));
        EXPECT_NE(Outcome::Unexpected, result.outcome) << result.error;
        if (result.outcome == Outcome::Completed) {
            EXPECT_TRUE(result.digest == clean.digest) << "a run with a failed allocation reported a wrong result";
        } else if (result.outcome == Outcome::OutOfMemory) {
            EXPECT_TRUE(result.failed) << "out of memory without a failed allocation";
        }
        EXPECT_EQ(0, result.liveBlockDelta) << "blocks left behind";
        afterEach();
        if (::testing::Test::HasFailure() || !result.failed) {
            break;
        }
    }
    EXPECT_LT(runs, limit) << "runs kept failing allocations";
}

}  // namespace zvtest
