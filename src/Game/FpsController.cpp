/*
 * Paces a game loop against a clock and measures the rate it reaches. Frames form windows of
 * mFrameRate entries: ProcessFrame waits for the frame's slot, stores the time since the last
 * frame and, when the window is full, averages the stored times into the value GetFps inverts.
 * Slots within a window are counted from mBaseTime, so one late frame does not shift the later
 * ones.
 */
#include "Game/FpsController.h"

#include "Base/Exception.h"
#include "Game/SystemFrameClock.h"

namespace zv {

FpsController::FpsController() : FpsController(nullptr) {}

FpsController::FpsController(IFrameClock& clock) : FpsController(&clock) {}

// A supplied clock is borrowed and must outlive the controller. mClock reads mOwnedClock here, so
// the class must declare mOwnedClock first.
FpsController::FpsController(IFrameClock* clock)
    : mOwnedClock(clock == nullptr ? std::make_unique<SystemFrameClock>() : nullptr),
      mClock(clock != nullptr ? clock : mOwnedClock.get())
{
    mStartTick = mClock->GetTickCount();
    SetFrameRate(60);
}

FpsController::~FpsController() = default;

void FpsController::SetFrameRate(int32_t frameRate)
{
    if (frameRate <= 0) {
        ZV_THROW(ArgumentException("frame rate %d is not positive", frameRate));
    }
    mFrameTimes = std::make_unique<double[]>(static_cast<size_t>(frameRate));
    mCapacityFrameTimes = std::make_unique<double[]>(static_cast<size_t>(frameRate));
    mFrameRate = frameRate;
    mFrameRateRec = 1.0 / frameRate;
    mFrameCount = 0;
    mTerm = 0.0;
}

double FpsController::ReadTime()
{
    return static_cast<double>(mClock->GetTickCount() - mStartTick) * 0.001;
}

float FpsController::GetFps() const
{
    return mAverageTime > 0.0 ? static_cast<float>(1.0 / mAverageTime) : 0.0f;
}

void FpsController::Process()
{
    ProcessFrame(true);
}

void FpsController::ProcessForMeasure()
{
    ProcessFrame(false);
}

void FpsController::ProcessFrame(bool sleep)
{
    mCurrentTime = ReadTime();
    mElapsedGameTime = mCurrentTime - mLastTime;

    if (mFrameCount == 0) {
        // The first frame of a window waits until one second after the
        // previous window's base; the very first frame waits one slot.
        mTerm = mLastTime == 0.0 ? mFrameRateRec : mBaseTime + 1.0 - mCurrentTime;
    } else {
        // At 60 frames per second with a base of 0.0167 s, frame 1 is due at 0.0333 s; at 0.030 s
        // the wait is about 3.3 ms.
        mTerm = mFrameCount * mFrameRateRec + mBaseTime - mCurrentTime;
    }
    if (sleep && mTerm > 0.0) {
        mClock->Sleep(static_cast<uint32_t>(mTerm * 1000.0));
    }

    const double frameStart = mCurrentTime;
    if (mFrameCount == 0) {
        mBaseTime = frameStart + mFrameRateRec;
    }
    mFrameTimes[mFrameCount] = frameStart - mLastTime;
    mLastTime = frameStart;

    const bool windowComplete = mFrameCount == mFrameRate - 1;
    if (windowComplete) {
        double sum = 0.0;
        for (int32_t i = 0; i < mFrameRate; ++i) {
            sum += mFrameTimes[i];
        }
        mAverageTime = sum / mFrameRate;
    }

    if (mEnableFpsTest) {
        // The work of this frame: from the end of the previous one to now.
        mCapacityFrameTimes[mFrameCount] = mCurrentTime - mCapacityStartTime;
        if (windowComplete) {
            double sum = 0.0;
            for (int32_t i = 0; i < mFrameRate; ++i) {
                sum += mCapacityFrameTimes[i];
            }
            // Avoids a division by zero when the clock saw no work; at 60 frames, 0.01 s yields
            // 6000, the same as the cap below.
            if (sum == 0.0) {
                sum = 0.01;
            }
            mAverageCapacityTime = sum / mFrameRate;
            mCapacityFps = 1.0 / mAverageCapacityTime;
            if (mCapacityFps > mFrameRate * 100.0) {
                mCapacityFps = mFrameRate * 100.0;
            }
        }
        mCapacityStartTime = sleep ? ReadTime() : mCurrentTime;
    }

    mFrameCount = (mFrameCount + 1) % mFrameRate;
    mFps = GetFps();
}

void FpsController::RefreshSystemDelay()
{
    const double now = ReadTime();
    mCapacityStartTime = now;
    mLastTime = now;
    // Places the base so that the next frame waits one slot: at 60 frames and now = 10 s it is
    // about 9.0167, and one second later is 10.0167.
    mBaseTime = now - (1.0 - mFrameRateRec);

    // A window with no frame counted yet has no average: the achieved rate
    // reads 0 until the next window completes.
    double sum = 0.0;
    for (int32_t i = 0; i < mFrameCount; ++i) {
        sum += mFrameTimes[i];
    }
    mAverageTime = mFrameCount > 0 ? sum / mFrameCount : 0.0;
    mFrameCount = 0;
    mTerm = 0.0;
}

}  // namespace zv
