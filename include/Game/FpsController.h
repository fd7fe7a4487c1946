#pragma once

#include "Game/IFrameClock.h"

#include <cstdint>
#include <memory>

namespace zv {

// Paces the main loop to a fixed frame rate by sleeping until each frame's
// slot on a schedule, and measures the achieved frame rate and the rate
// that the frames' work alone would allow.
//
// Times are seconds since construction, held as doubles so that the
// schedule keeps millisecond resolution however long the engine runs; only
// the figures handed out are floats.
class FpsController
{
public:
    // Runs on the system clock.
    FpsController();
    // Runs on `clock`, which must outlive the controller.
    explicit FpsController(IFrameClock& clock);
    // Runs on `clock`, or on the system clock when it is null. The system
    // clock is made here and nowhere else.
    explicit FpsController(IFrameClock* clock);
    FpsController(const FpsController&) = delete;
    FpsController& operator=(const FpsController&) = delete;
    ~FpsController();

    // Starts a new measuring window of `frameRate` frames.
    void SetFrameRate(int32_t frameRate);
    void SetEnableFpsTest(bool enabled) { mEnableFpsTest = enabled; }

    // The end of a frame: waits out the rest of its slot and updates the
    // measurements.
    void Process();
    // The same bookkeeping without the wait.
    void ProcessForMeasure();
    // Restarts the schedule after a long pause, so that the pause counts
    // neither as frame time nor as lateness.
    void RefreshSystemDelay();

    int32_t GetFrameRate() const { return mFrameRate; }
    float GetFps() const;
    float GetCapacityFps() const { return static_cast<float>(mCapacityFps); }
    // The time between the two previous frame ends: the next frame's
    // elapsed time.
    float GetElapsedGameTime() const { return static_cast<float>(mElapsedGameTime); }

private:
    double ReadTime();
    void ProcessFrame(bool sleep);

    std::unique_ptr<IFrameClock> mOwnedClock;
    IFrameClock* mClock;

    int32_t mFrameRate = 0;
    double mFrameRateRec = 0.0;
    double mFps = 0.0;
    double mCurrentTime = 0.0;
    double mAverageTime = 0.0;
    int32_t mFrameCount = 0;
    double mTerm = 0.0;
    double mLastTime = 0.0;
    double mBaseTime = 0.0;
    std::unique_ptr<double[]> mFrameTimes;
    double mElapsedGameTime = 0.0;
    uint64_t mStartTick = 0;
    double mCapacityFps = 0.0;
    double mCapacityStartTime = 0.0;
    std::unique_ptr<double[]> mCapacityFrameTimes;
    double mAverageCapacityTime = 0.0;
    bool mEnableFpsTest = false;
};

}  // namespace zv
