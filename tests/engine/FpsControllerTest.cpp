/*
 * Checks the frame pacer against a clock that moves only by hand or by sleeping, so timings are
 * repeatable and no real time passes. A test advances the clock to stand for a frame's work, then
 * calls Process, which measures the elapsed time and sleeps out the rest of the slot. Rates are
 * averaged over windows of as many frames as the frame rate, 60 by default, so many tests count
 * frames to land just before or on a window's end.
 */
#include "Game/FpsController.h"

#include "Base/Exception.h"
#include "FakeFrameClock.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

class FpsControllerTest : public ::testing::Test
{
protected:
    // Runs `count` frames whose work takes `workMs` each.
    void RunFrames(int count, uint64_t workMs = 0)
    {
        for (int i = 0; i < count; ++i) {
            mClock.Advance(workMs);
            mFps.Process();
        }
    }

    FakeFrameClock mClock;
    // Built from the clock above, so it must stay declared after it.
    zv::FpsController mFps{mClock};
};

TEST_F(FpsControllerTest, FirstFrameSleepsOneSlotAndReportsTimeSinceConstruction)
{
    mClock.Advance(5);
    mFps.Process();
    ASSERT_EQ(mClock.Sleeps().size(), 1u);
    EXPECT_EQ(mClock.Sleeps()[0], 16u);  // 16.67 ms truncated
    // Only the 5 ms before the call count; the sleep made inside Process belongs to the next
    // frame's elapsed time.
    EXPECT_FLOAT_EQ(mFps.GetElapsedGameTime(), 0.005f);
}

TEST_F(FpsControllerTest, PacesToSixtyFramesPerSecond)
{
    const uint64_t start = mClock.Now();
    RunFrames(59);
    EXPECT_EQ(mFps.GetFps(), 0.0f) << "no complete window yet";
    RunFrames(1);
    EXPECT_GT(mFps.GetFps(), 0.0f);

    // Four more windows of 60 frames, each with 2 ms of work. The sleeps must shrink by that work
    // for the rate to stay at 60.
    RunFrames(60 * 4, 2);
    EXPECT_NEAR(mFps.GetFps(), 60.0f, 0.5f);
    // Five windows of one second each, the first one slot short.
    EXPECT_NEAR(static_cast<double>(mClock.Now() - start), 5000.0, 20.0);
    EXPECT_NEAR(mFps.GetElapsedGameTime(), 1.0f / 60.0f, 0.002f);
}

TEST_F(FpsControllerTest, LateFrameIsMadeUpLaterInTheWindow)
{
    RunFrames(60);  // settle into a window
    const uint64_t windowStart = mClock.Now();
    RunFrames(10, 1);
    mClock.ClearSleeps();

    mClock.Advance(25);  // one and a half slots of work in one frame
    mFps.Process();
    EXPECT_TRUE(mClock.Sleeps().empty()) << "a late frame does not sleep";

    RunFrames(1, 1);
    ASSERT_EQ(mClock.Sleeps().size(), 1u);
    EXPECT_LT(mClock.Sleeps()[0], 16u) << "the next frame waits only for its own slot";

    // The window still ends on its schedule.
    RunFrames(60 - 12, 1);
    // Ten paced frames, the late one and the one after it make 12, so 48 more complete the window
    // of 60.
    EXPECT_NEAR(static_cast<double>(mClock.Now() - windowStart), 1000.0, 20.0);
}

TEST_F(FpsControllerTest, CapacityRateFollowsTheWorkOfTheFrames)
{
    mFps.SetEnableFpsTest(true);
    RunFrames(60, 5);
    // Sleep is left out of this rate: 60 frames with 5 ms of work take 0.3 s, and 60 / 0.3 gives
    // 200.
    EXPECT_NEAR(mFps.GetCapacityFps(), 200.0f, 1.0f);
    EXPECT_NEAR(mFps.GetFps(), 60.0f, 2.0f);
}

TEST_F(FpsControllerTest, CapacityRateIsZeroUntilAWindowCompletesAndWhenSwitchedOff)
{
    RunFrames(60, 5);
    // A full window has passed, but measuring was off during it, so there is no result.
    EXPECT_EQ(mFps.GetCapacityFps(), 0.0f);
    mFps.SetEnableFpsTest(true);
    RunFrames(59, 5);
    EXPECT_EQ(mFps.GetCapacityFps(), 0.0f);
}

TEST_F(FpsControllerTest, CapacityRateIsCappedAtHundredTimesTheFrameRate)
{
    struct Case
    {
        int frameRate;
        uint64_t firstFrameWorkMs;
    };
    // No work at all (taken as 0.01 s per window) and one millisecond of
    // work in a whole window both exceed the cap.
    const Case cases[] = {{60, 0}, {60, 1}, {30, 0}, {30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameRate << " fps, " << c.firstFrameWorkMs << " ms");
        FakeFrameClock clock;
        zv::FpsController fps(clock);
        fps.SetFrameRate(c.frameRate);
        fps.SetEnableFpsTest(true);
        // Only the first frame does work. With 1 ms at 60 fps the plain quotient would be 60 /
        // 0.001 = 60000, which the cap cuts to 6000.
        clock.Advance(c.firstFrameWorkMs);
        fps.Process();
        for (int i = 1; i < c.frameRate; ++i) {
            fps.Process();
        }
        EXPECT_FLOAT_EQ(fps.GetCapacityFps(), c.frameRate * 100.0f);
    }
}

TEST_F(FpsControllerTest, ElapsedTimeKeepsMillisecondsAfterHours)
{
    // Ten hours are 36000 s, where neighbouring float values lie about 4 ms apart. The difference
    // must therefore be taken before converting to float, or the expected 16 + 17 = 33 ms would be
    // lost in rounding.
    mClock.Advance(10ull * 3600 * 1000);
    mFps.Process();  // sleeps one slot, 16 ms
    mClock.Advance(17);
    mFps.Process();
    EXPECT_NEAR(mFps.GetElapsedGameTime(), 0.033f, 1e-6f);
}

TEST_F(FpsControllerTest, RefreshAfterPauseMeasuresFromTheRefresh)
{
    RunFrames(30, 1);
    mClock.Advance(5000);
    // Without the refresh, the 5000 ms pause would count as part of the next frame's elapsed time.
    mFps.RefreshSystemDelay();
    mClock.Advance(3);
    mClock.ClearSleeps();
    mFps.Process();
    EXPECT_NEAR(mFps.GetElapsedGameTime(), 0.003f, 1e-6f);
    ASSERT_EQ(mClock.Sleeps().size(), 1u);
    // A slot of 16.67 ms less the 3 ms already spent leaves 13.67, truncated to 13.
    EXPECT_EQ(mClock.Sleeps()[0], 13u) << "one slot after the refresh";
    // The half window before the pause keeps its average.
    EXPECT_NEAR(mFps.GetFps(), 60.0f, 2.0f);
}

TEST_F(FpsControllerTest, RefreshWithNoFrameInTheWindowReadsZero)
{
    // Exactly 60 frames close the window, so the refresh finds a new one with no frames to
    // average.
    RunFrames(60);
    mFps.RefreshSystemDelay();
    EXPECT_EQ(mFps.GetFps(), 0.0f);
}

TEST_F(FpsControllerTest, MeasuringDoesNotSleep)
{
    for (int i = 0; i < 60; ++i) {
        mClock.Advance(10);
        mFps.ProcessForMeasure();
    }
    EXPECT_TRUE(mClock.Sleeps().empty());
    // With no pacing the rate follows the work alone: 10 ms a frame gives 100 frames per second.
    EXPECT_NEAR(mFps.GetFps(), 100.0f, 2.0f);
}

TEST_F(FpsControllerTest, FrameRateSetsTheSlot)
{
    mFps.SetFrameRate(30);
    EXPECT_EQ(mFps.GetFrameRate(), 30);
    mFps.Process();
    ASSERT_EQ(mClock.Sleeps().size(), 1u);
    // 1000 / 30 is 33.33 ms, truncated to whole milliseconds.
    EXPECT_EQ(mClock.Sleeps()[0], 33u);
}

TEST_F(FpsControllerTest, NonPositiveFrameRateIsRejected)
{
    for (int rate : {0, -1}) {
        EXPECT_THROW(mFps.SetFrameRate(rate), zv::ArgumentException);
    }
    EXPECT_EQ(mFps.GetFrameRate(), 60);
    // The old rate must stay usable, and 61 frames carry the pacing past the end of a window.
    EXPECT_NO_THROW(RunFrames(61));
}

}  // namespace
