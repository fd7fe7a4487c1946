/*
 * Checks the interval timer and the two environment clocks: zero before a start, readings that do
 * not decrease, and raw counts turned into nanoseconds. The clock readings are compared by order,
 * not by duration, so the speed of the machine does not matter.
 */
#include "Base/ElapsedTimer.h"
#include "Base/Environment.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ElapsedTimer, AnswersZeroBeforeStart)
{
    zv::ElapsedTimer timer;
    EXPECT_EQ(0, timer.GetElapsedTime());
    EXPECT_EQ(0, timer.GetElapsedTimeNS());
}

TEST(ElapsedTimer, NeverRunsBackwards)
{
    zv::ElapsedTimer timer;
    timer.Start();
    const int64_t first = timer.GetElapsedTimeNS();
    const int64_t second = timer.GetElapsedTimeNS();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, first);
    EXPECT_GE(timer.GetElapsedTime(), 0);
}

TEST(ElapsedTimer, ConvertsLongIntervalsWithoutOverflow)
{
    struct Case
    {
        int64_t counts;
        int64_t frequency;
        int64_t nanoseconds;
    };
    // Multiplying by 1000000000 first would overflow: 36000000000 counts become 3.6e19, above the
    // signed limit of about 9.2e18. One count at 3 Hz is cut to 333333333, and a zero frequency
    // answers 0 instead of dividing.
    const Case cases[] = {
        {36000000000LL, 10000000, 3600000000000LL},           // one hour at 10 MHz
        {8640000000000000LL, 1000000000, 8640000000000000LL},  // a hundred days at 1 GHz
        {15, 10, 1500000000},
        {1, 3, 333333333},
        {123, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nanoseconds, zv::ElapsedTimer::CountsToNanoseconds(c.counts, c.frequency)) << c.counts;
    }
}

TEST(Environment, ClocksAreMonotonicAndSixtyFourBitsWide)
{
    const uint64_t ms1 = zv::Environment::GetTickCount();
    const uint64_t ns1 = zv::Environment::GetTickCountNS();
    const uint64_t ms2 = zv::Environment::GetTickCount();
    const uint64_t ns2 = zv::Environment::GetTickCountNS();
    EXPECT_GE(ms2, ms1);
    EXPECT_GE(ns2, ns1);
    EXPECT_GT(ns1, 0u);
}

}  // namespace
