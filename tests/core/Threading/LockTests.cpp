/*
 * Tests the mutex, condition flag and semaphore with real threads. Each threaded test starts its
 * threads against a held or shared lock, releases it from the main thread where needed, and joins
 * before reading the final result. Checks that a thread is still blocked come before the release,
 * so a correct lock passes them under any scheduling.
 */
#include "Threading/ConditionFlag.h"
#include "Threading/Mutex.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Mutex, IsReentrantAndExcludesOtherThreads)
{
    zv::Mutex mutex;
    mutex.Lock();
    // The same thread locks twice, so two unlocks are needed before the other thread can enter.
    mutex.Lock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        zv::MutexScopedLock lock(mutex);
        entered = true;
    });
    mutex.Unlock();
    // Yielding merely gives the other thread a chance to run. If it has not started yet the check
    // below still passes, so a broken lock may go unnoticed in some runs.
    std::this_thread::yield();
    EXPECT_FALSE(entered.load());  // still held once
    mutex.Unlock();
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(Mutex, GuardsACounterAcrossThreads)
{
    zv::Mutex mutex;
    int counter = 0;  // guarded by mutex
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            // Eight threads add 10000 each. Unguarded increments could overwrite one another and
            // leave less than 80000.
            for (int i = 0; i < 10000; ++i) {
                zv::MutexScopedLock lock(mutex);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(80000, counter);
}

TEST(ConditionFlag, StartsAsConstructedAndMovesBothWays)
{
    zv::ConditionFlag cleared;
    EXPECT_TRUE(cleared.IsFalse());
    zv::ConditionFlag set(true);
    EXPECT_TRUE(set.IsTrue());
    set.Wait();  // returns at once
    set.SetFalse();
    EXPECT_TRUE(set.IsFalse());
    set.SetTrue();
    set.SetTrue();
    EXPECT_TRUE(set.IsTrue());
}

TEST(ConditionFlag, SetTrueReleasesEveryWaiterAndStaysSet)
{
    zv::ConditionFlag flag;
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 4; ++t) {
        waiters.emplace_back([&] {
            flag.Wait();
            ++passed;
        });
    }
    // Some waiters may not have reached Wait yet. They pass too, because the flag stays set.
    flag.SetTrue();
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(4, passed.load());
    flag.Wait();
    EXPECT_TRUE(flag.IsTrue());
}

TEST(Semaphore, LockBlocksUntilUnlock)
{
    // Starts with nothing to take and a maximum of 3, so the takers block until the three unlocks.
    zv::Semaphore semaphore(0, 3);
    std::atomic<int> taken{0};
    std::vector<std::thread> takers;
    for (int t = 0; t < 3; ++t) {
        takers.emplace_back([&] {
            semaphore.Lock();
            ++taken;
        });
    }
    std::this_thread::yield();
    EXPECT_EQ(0, taken.load());
    for (int i = 0; i < 3; ++i) {
        semaphore.Unlock();
    }
    for (auto& taker : takers) {
        taker.join();
    }
    EXPECT_EQ(3, taken.load());
}

TEST(Semaphore, UnlockBeyondTheMaximumIsIgnored)
{
    zv::Semaphore semaphore(1, 1);
    // If this raised the count to 2, the second thread's Lock would succeed before the later
    // Unlock.
    semaphore.Unlock();  // already at the maximum
    semaphore.Lock();
    std::atomic<bool> second{false};
    std::thread other([&] {
        semaphore.Lock();
        second = true;
    });
    std::this_thread::yield();
    EXPECT_FALSE(second.load());
    semaphore.Unlock();
    other.join();
    EXPECT_TRUE(second.load());
}

}  // namespace
