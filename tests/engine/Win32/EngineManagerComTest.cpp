/*
 * Checks how an engine's lifetime joins and leaves COM on the thread that creates it. Each case
 * sets up or omits an apartment, creates the engine through ComSettings, then probes the thread
 * with CoInitializeEx, whose result tells whether COM was already initialised there. Each
 * successful probe is undone by its own CoUninitialize, or the counts seen by later steps would be
 * wrong.
 */
#include "Engine/EngineManager.h"

#include "Animation/AnimationManager.h"
#include "FakeFrameClock.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <thread>

namespace {

// Each case runs on a thread of its own, so that it starts outside any
// apartment.
template<typename Body>
void OnFreshThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

zv::detail::EngineSettings ComSettings(bool autoCoInitialize)
{
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.autoCoInitialize = autoCoInitialize;
    return settings;
}

// A curve that notes, when it goes, whether its thread is still in COM.
class ApartmentProbeCurve : public zv::AnimationCurve
{
public:
    explicit ApartmentProbeCurve(bool* inComAtRelease) : mInComAtRelease(inComAtRelease) {}
    ~ApartmentProbeCurve() override
    {
        // S_FALSE means the thread was already in this apartment; S_OK means this call has only
        // now entered it, so COM had ended before.
        HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        *mInComAtRelease = result == S_FALSE;
        // S_FALSE raises the thread's count just as S_OK does, so both need undoing; a failed call
        // adds nothing.
        if (SUCCEEDED(result)) {
            CoUninitialize();
        }
    }
    bool UpdateValue(zv::AnimationCurveInstance*, double) override { return true; }

private:
    bool* mInComAtRelease;
};

TEST(EngineManagerComTest, EngineJoinsAndLeavesTheMultithreadedApartment)
{
    OnFreshThread([] {
        FakeFrameClock clock;
        zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(ComSettings(true), &clock), false);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "already in the apartment";
        CoUninitialize();
        engine = nullptr;
        // Asking for the other apartment type makes a leftover multithreaded count show as
        // RPC_E_CHANGED_MODE.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK) << "the engine left COM";
        CoUninitialize();
    });
}

TEST(EngineManagerComTest, ThreadInAnotherApartmentIsLeftAlone)
{
    OnFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        FakeFrameClock clock;
        zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(ComSettings(true), &clock), false);
        engine->Initialize();
        EXPECT_TRUE(engine->UpdateFrame());
        engine = nullptr;
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE)
            << "the engine must not uninitialise what it did not initialise";
        // Two counts are open here: the one taken before the engine was created and the one from
        // the S_FALSE probe.
        CoUninitialize();
        CoUninitialize();
    });
}

TEST(EngineManagerComTest, NoComWhenTheSettingsSayNo)
{
    OnFreshThread([] {
        FakeFrameClock clock;
        zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(ComSettings(false), &clock), false);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        CoUninitialize();
    });
}

TEST(EngineManagerComTest, ManagersAreReleasedBeforeComEnds)
{
    OnFreshThread([] {
        // Declared before the engine because the curve writes here as it dies; a curve still alive
        // at the check leaves it false and fails the test.
        bool inComAtRelease = false;
        FakeFrameClock clock;
        zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(ComSettings(true), &clock), false);
        engine->Initialize();
        auto target = zv::NewObject<zv::AnimatableObject>();
        {
            // These local references end with the block, so they cannot keep the curve alive past
            // the engine's release.
            auto curve = zv::NewObject<ApartmentProbeCurve>(&inComAtRelease);
            auto instance = zv::NewObject<zv::AnimationCurveInstance>(curve.Get());
            auto animationClock = zv::NewObject<zv::AnimationClock>();
            animationClock->AddCurveInstance(instance.Get());
            animationClock->SetTargetObject(target.Get());
            engine->GetAnimationManager()->AddClock(animationClock.Get());
        }
        engine = nullptr;
        EXPECT_TRUE(inComAtRelease);
    });
}

}  // namespace
