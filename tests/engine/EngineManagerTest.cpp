/*
 * Drives the engine's start-up, frame loop and shut-down and checks what each leaves behind. A
 * test calls Create, which starts no manager, then one or more of the Initialize calls or
 * StartWithoutGraphics, and then UpdateFrame; setting mEngine to null is the shut-down. Time comes
 * from a fake clock that tests advance and the engine sleeps on, so frame times can be checked to
 * the millisecond. The last tests look at the settings, the log file and the text of the DirectX
 * error.
 */
#include "Engine/EngineManager.h"

#include "Animation/AnimationManager.h"
#include "Audio/AudioManager.h"
#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Base/Logger.h"
#include "Engine/Profiler.h"
#include "FakeFrameClock.h"
#include "Physics/PhysicsManager.h"
#include "Text/Encoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A curve that never ends and records the clock times it was applied at.
class RecordingCurve : public zv::AnimationCurve
{
public:
    bool UpdateValue(zv::AnimationCurveInstance*, double time) override
    {
        times.push_back(time);
        return true;
    }

    // One entry for each call, so the size tells how many frames stepped the animation.
    std::vector<double> times;
};

zv::detail::EngineSettings QuietSettings()
{
    zv::detail::EngineSettings settings;
    // An enabled log would open zvlog.txt in the current directory at start-up.
    settings.engineLogEnabled = false;
    // COM stays on, as by default: DirectInput and XAudio2 are COM objects,
    // and without it they would work only while another thread happened to
    // hold the process in the multithreaded apartment.
    return settings;
}

class EngineManagerTest : public ::testing::Test
{
protected:
    // Gives a new engine the fixture's clock. The engine copies the settings, so the temporary of
    // the default argument may go. Once mEngine is null again, another call makes a second engine.
    void Create(const zv::detail::EngineSettings& settings = QuietSettings())
    {
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
    }

    // Everything a frame steps through but the graphics, whose rendering
    // thread would make the frame's drawing depend on its timing.
    void StartWithoutGraphics()
    {
        mEngine->InitializePlatformManager();
        mEngine->InitializeInputManager();
        mEngine->InitializeFileManager();
        mEngine->InitializeAudioManager();
        // Started by hand, as it otherwise comes with the graphics.
        mEngine->InitializeAnimationManager();
    }

    // Starts a never-ending animation on mTarget; returns its curve.
    zv::RefPtr<RecordingCurve> Animate()
    {
        // Needs a started animation manager. The curve sits in an instance and the instance in a
        // clock; the local references to both end with this call, so from then on the clock lives
        // through the manager and the target, while the caller holds a reference to the curve.
        auto curve = zv::NewObject<RecordingCurve>();
        auto instance = zv::NewObject<zv::AnimationCurveInstance>(curve.Get());
        auto clock = zv::NewObject<zv::AnimationClock>();
        clock->AddCurveInstance(instance.Get());
        clock->SetTargetObject(mTarget.Get());
        mEngine->GetAnimationManager()->AddClock(clock.Get());
        return curve;
    }

    FakeFrameClock mClock;
    // Made before mEngine and so destroyed after it; the engine can still detach its clocks from
    // the target while it shuts down.
    zv::RefPtr<zv::AnimatableObject> mTarget = zv::NewObject<zv::AnimatableObject>();
    zv::RefPtr<zv::EngineManager> mEngine;
};

TEST_F(EngineManagerTest, RunsPacedFramesWithoutGraphicsUntilExit)
{
    Create();
    StartWithoutGraphics();
    // The test does not move the clock itself, so the time that passes is what the pacing sleeps:
    // 120 frames at 60 a second make 2000 milliseconds.
    const uint64_t start = mClock.Now();
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(mEngine->UpdateFrame());
    }
    EXPECT_NEAR(static_cast<double>(mClock.Now() - start), 2000.0, 20.0);
    EXPECT_NEAR(mEngine->GetFpsController()->GetFps(), 60.0f, 0.5f);
    EXPECT_FALSE(mEngine->BeginRendering()) << "nothing draws without a graphics manager";

    EXPECT_FALSE(mEngine->IsEndRequested());
    // Exit raises the request; the next UpdateFrame sees it and returns false, and so does the one
    // after that.
    mEngine->Exit();
    EXPECT_TRUE(mEngine->IsEndRequested());
    const size_t sleeps = mClock.Sleeps().size();
    EXPECT_FALSE(mEngine->UpdateFrame());
    EXPECT_EQ(mClock.Sleeps().size(), sleeps + 1) << "the last frame is still paced";
    EXPECT_FALSE(mEngine->UpdateFrame());

    mEngine = nullptr;
}

TEST_F(EngineManagerTest, ProfilerGetsBaseRateAndFrameRates)
{
    Create();
    zv::Profiler& profiler = zv::Profiler::GetInstance();
    // A sixtieth of a second in nanoseconds, compared exactly. 1e9 / 60 is 16666666.7, but 1/60 in
    // single precision is 0.0166666675, and that times 1e9 rounds to 16666668.
    EXPECT_EQ(profiler.GetGroups()[zv::Profiler::Group_MainThread]->limitElapsedTime, 16666668.0f);
    EXPECT_EQ(profiler.GetGroups()[zv::Profiler::Group_RenderThread]->limitElapsedTime, 16666668.0f);

    for (int i = 0; i < 60; ++i) {
        // Four milliseconds of work a frame would allow 1000 / 4 = 250 frames a second, though the
        // pacing holds the real rate far lower.
        mClock.Advance(4);
        mEngine->UpdateFrame();
    }
    // The capacity measurement is always on in the engine.
    EXPECT_NEAR(profiler.GetMainFpsCapacity(), 250.0f, 1.0f);
    EXPECT_EQ(profiler.GetMainFps(), mEngine->GetFpsController()->GetFps());
    EXPECT_GT(profiler.GetMainFps(), 0.0f);
}

TEST_F(EngineManagerTest, AnimationClocksAdvanceByTheMeasuredFrameTime)
{
    Create();
    mEngine->Initialize();
    zv::RefPtr<RecordingCurve> curve = Animate();

    std::vector<float> elapsed;
    for (int i = 0; i < 4; ++i) {
        // Read before the frame, because a frame steps the animation by the time measured at the
        // end of the one before. The curve thus sees 0, then 0.003, then the sums with the later
        // frame times.
        elapsed.push_back(mEngine->GetFpsController()->GetElapsedGameTime());
        mClock.Advance(3);
        mEngine->UpdateFrame();
    }
    EXPECT_EQ(elapsed[0], 0.0f) << "the first frame has no elapsed time";
    ASSERT_EQ(curve->times.size(), 4u);
    double total = 0.0;
    for (size_t i = 0; i < elapsed.size(); ++i) {
        total += elapsed[i];
        EXPECT_NEAR(curve->times[i], total, 1e-6) << i;
    }
    EXPECT_NEAR(elapsed[1], 0.003f, 1e-6f) << "from the engine's creation to the first frame's end";
    // Sleeps are whole milliseconds, so a paced frame cannot last exactly 16.67 of them; the
    // tolerance of two covers that.
    EXPECT_NEAR(elapsed[3], 1.0f / 60.0f, 0.002f);
}

TEST_F(EngineManagerTest, ResetFrameDelayKeepsAPauseOutOfTheFrameTime)
{
    Create();
    for (int i = 0; i < 10; ++i) {
        mEngine->UpdateFrame();
    }
    mClock.Advance(10000);
    // Without the reset the next frame would measure about 10.002 seconds. With it, time counts
    // from here and the frame lasts the 2 milliseconds that follow.
    mEngine->ResetFrameDelay();
    mClock.Advance(2);
    mEngine->UpdateFrame();
    EXPECT_NEAR(mEngine->GetFpsController()->GetElapsedGameTime(), 0.002f, 1e-6f);
}

TEST_F(EngineManagerTest, InitializingTwiceCreatesNothingNew)
{
    Create();
    EXPECT_EQ(mEngine->GetAnimationManager(), nullptr);
    mEngine->Initialize();
    zv::detail::AnimationManager* animation = mEngine->GetAnimationManager();
    ASSERT_NE(animation, nullptr);
    // The engine is the sole owner, and the second start-up must leave this object in place.
    EXPECT_EQ(animation->GetReferenceCount(), 1);
    mEngine->Initialize();
    EXPECT_EQ(mEngine->GetAnimationManager(), animation);
}

TEST_F(EngineManagerTest, AnimationStartsWithGraphicsNotWithAudioOrPlatform)
{
    Create();
    mEngine->InitializeAudioManager();
    mEngine->InitializePlatformManager();
    mEngine->InitializeInputManager();
    mEngine->InitializePhysicsManager();
    EXPECT_EQ(mEngine->GetAnimationManager(), nullptr);
    // The graphics start-up brings the animation manager along; the four start-ups before it did
    // not.
    mEngine->InitializeGraphicsManager();
    EXPECT_NE(mEngine->GetAnimationManager(), nullptr);
}

TEST_F(EngineManagerTest, AudioStartUpHandsTheSettingsOnAndShutDownEndsIt)
{
    zv::detail::EngineSettings settings = QuietSettings();
    settings.soundCacheCapacity = {0, 0};
    Create(settings);
    mEngine->InitializeAudioManager();
    zv::detail::AudioManager* audio = mEngine->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(zv::detail::AudioManager::GetInstance(nullptr), audio);
    // The audio start-up brought up a file manager with it, and the full start-up below keeps this
    // audio manager instead of making another.
    EXPECT_EQ(audio->GetFileManager(), mEngine->GetFileManager());
    EXPECT_NE(audio->GetAudioDevice(), nullptr);
    mEngine->Initialize();
    EXPECT_EQ(mEngine->GetAudioManager(), audio);
    mEngine = nullptr;
    EXPECT_EQ(zv::detail::AudioManager::GetInstance(nullptr), nullptr);
}

// The manager exists from start-up, its world from its first use; the
// frame never steps it; the shut-down finalises and releases it.
TEST_F(EngineManagerTest, PhysicsManagerLivesFromStartUpToShutDown)
{
    Create();
    mEngine->InitializeAudioManager();
    EXPECT_EQ(mEngine->GetPhysicsManager(), nullptr);
    mEngine->Initialize();
    zv::Physics::PhysicsManager* physics = mEngine->GetPhysicsManager();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics, zv::Physics::PhysicsManager::GetInstance(nullptr));
    EXPECT_EQ(physics->GetSimulationType(), zv::Physics::SimulationType::Sync);
    // The engine's reference and the scene-graph manager's.
    EXPECT_EQ(physics->GetReferenceCount(), 2);
    mEngine->InitializePhysicsManager();
    EXPECT_EQ(mEngine->GetPhysicsManager(), physics);
    EXPECT_TRUE(mEngine->UpdateFrame());
    // A frame leaves the elapsed time at zero. HasWorld has to be asked before GetWorld, because
    // GetWorld creates the world.
    EXPECT_EQ(physics->GetElapsedTime(), 0.0f);
    EXPECT_FALSE(physics->HasWorld());
    EXPECT_NE(physics->GetWorld(), nullptr);
    EXPECT_TRUE(physics->HasWorld());
    EXPECT_TRUE(mEngine->UpdateFrame());

    mEngine = nullptr;
    EXPECT_EQ(zv::Physics::PhysicsManager::GetInstance(nullptr), nullptr);
    // A restarted engine's manager is the current one.
    Create();
    mEngine->Initialize();
    EXPECT_EQ(mEngine->GetPhysicsManager(), zv::Physics::PhysicsManager::GetInstance(nullptr));
}

TEST_F(EngineManagerTest, FramesRunAfterAudioOnlyStartUp)
{
    Create();
    mEngine->InitializeAudioManager();
    // Without an animation manager UpdateFrame has to leave out that step; the manager comes with
    // the full start-up afterwards.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mEngine->UpdateFrame());
    }
    mEngine->Initialize();
    ASSERT_NE(mEngine->GetAnimationManager(), nullptr);
    EXPECT_TRUE(mEngine->UpdateFrame());
}

TEST_F(EngineManagerTest, FrameThatThrowsDoesNotStopLaterFrames)
{
    Create();
    StartWithoutGraphics();
    zv::RefPtr<RecordingCurve> curve = Animate();
    mEngine->UpdateFrame();

    bool failNextSleep = true;
    // Throws on the next sleep and does nothing from then on, so exactly one frame fails, in its
    // pacing.
    mClock.SetOnSleep([&](uint32_t) {
        if (failNextSleep) {
            failNextSleep = false;
            ZV_THROW(zv::InvalidOperationException("sleep failed"));
        }
    });
    EXPECT_THROW(mEngine->UpdateFrame(), zv::InvalidOperationException);

    const size_t sleeps = mClock.Sleeps().size();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mEngine->UpdateFrame());
    }
    EXPECT_EQ(mClock.Sleeps().size(), sleeps + 3);
    // One frame before, the failed one and three after. The failed frame counts because the
    // animation was stepped in it before the sleep threw.
    EXPECT_EQ(curve->times.size(), 5u);
    EXPECT_FALSE(mEngine->BeginRendering());
}

TEST_F(EngineManagerTest, ShutDownReleasesAnimationClocksOfLiveTargets)
{
    Create();
    mEngine->Initialize();
    zv::RefPtr<RecordingCurve> curve = Animate();
    mEngine->UpdateFrame();
    // Makes sure that the clock was attached, or the empty list after the shut-down would prove
    // nothing.
    ASSERT_EQ(mTarget->GetAnimationClockList().GetCount(), 1);

    mEngine = nullptr;
    EXPECT_TRUE(mTarget->GetAnimationClockList().IsEmpty());
    EXPECT_EQ(curve->GetReferenceCount(), 1) << "clock and curve instance are gone";
}

TEST_F(EngineManagerTest, EventsWithoutReceiversAreNotHandled)
{
    Create();
    mEngine->Initialize();
    for (int type = 0; type <= 13; ++type) {
        zv::PlatformEventArgs e{};
        e.type = static_cast<zv::PlatformEventType>(type);
        e.key.keyCode = static_cast<int32_t>(zv::Keys::F3);
        // The default 3D scene graph takes every mouse move.
        EXPECT_EQ(mEngine->OnEvent(e), e.type == zv::PlatformEventType::MouseMove) << type;
    }
}

TEST_F(EngineManagerTest, EngineKeepsItsOwnCopyOfTheSettings)
{
    zv::detail::EngineSettings settings = QuietSettings();
    settings.mainWindowTitle = "first";
    Create(settings);
    settings.mainWindowTitle = "second";
    settings.soundCacheCapacity.objectCount = 5;
    EXPECT_STREQ(mEngine->GetConfigData().mainWindowTitle.c_str(), "first");
    // QuietSettings leaves the sound cache at its default of 32; the 5 was written after Create
    // and must not get through.
    EXPECT_EQ(mEngine->GetConfigData().soundCacheCapacity.objectCount, 32);

    // The static setters change the shared settings and not the engine that already exists, which
    // keeps its default 640 by 480.
    zv::EngineManager::SetMainWindowSize(800, 600);
    zv::EngineManager::SetDirectMusicReverbLevel(0.5f);
    EXPECT_EQ(zv::EngineManager::GetStaticSettings().mainWindowSize, zv::Size(800, 600));
    EXPECT_EQ(zv::EngineManager::GetStaticSettings().directMusicReverbLevel, 0.5f);
    EXPECT_EQ(mEngine->GetConfigData().mainWindowSize, zv::Size(640, 480));
}

TEST_F(EngineManagerTest, CommonStartUpOpensTheLogOnceAndRegistersTheDirectXText)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path dir = fs::temp_directory_path() / ("zv_engine_log_" + std::to_string(stamp));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The log opens under a relative name, so changing the current directory puts it in this
    // temporary one, where the test looks for it.
    fs::current_path(dir);

    zv::detail::EngineSettings settings = QuietSettings();
    settings.engineLogEnabled = true;
    Create(settings);
    EXPECT_FALSE(fs::exists("zvlog.txt")) << "the log opens with the start-up, not with the engine";
    mEngine->Initialize();
    ASSERT_TRUE(fs::exists("zvlog.txt"));
    // Written between the start-ups: a log opened a second time and emptied would have lost this
    // line.
    zv::Logger::WriteLine("marker line");
    mEngine->Initialize();
    mEngine->InitializeAudioManager();

    std::ifstream file("zvlog.txt");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("marker line"), std::string::npos) << "a second start-up does not reopen the log";
    file.close();

    const char* message = zv::InternalResource::GetString("DirectXNotInstalledError");
    // rfind limited to position 0 tests for a prefix: the text is a format string and has to begin
    // with its placeholder.
    EXPECT_EQ(std::string(message).rfind("%s ", 0), 0u);
    EXPECT_NE(std::string(message).find("DirectX"), std::string::npos);

    // The order matters: engine and log are closed and the directory is left before it is removed,
    // since Windows does not delete the current directory or a file held open in the usual way.
    mEngine = nullptr;
    zv::Logger::Initialize("");  // logging off again, so the directory can go
    fs::current_path(previous);
    fs::remove_all(dir);
}

// The DirectX text is written in Shift_JIS like the core's built-in texts
// and must be kept the way the core keeps those: as they are where the
// product's code page is Shift_JIS (Windows, whatever the ANSI code page),
// converted to the system code page elsewhere.
TEST_F(EngineManagerTest, DirectXTextIsHeldLikeTheBuiltInTexts)
{
    // "The given file was not found." and the DirectX text, in Shift_JIS.
    const std::string coreShiftJis =
        "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83t\x83@\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8"
        "\x82\xDC\x82\xB9\x82\xF1\x81\x42";
    // A hex escape takes in all hex digits that follow it, so a second byte that is a letter from
    // A to F is written as an escape too: \x83 followed by a plain C would read as one oversized
    // escape.
    const std::string directXShiftJis =
        "%s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\n"
        "DirectX \x83G\x83\x93\x83h\x83\x86\x81[\x83U\x81[\x83\x89\x83\x93\x83^\x83\x43\x83\x80 "
        "\x82\xF0\x83\x43\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42\n";

    const auto toSystem = [](const std::string& shiftJis) {
        zv::EncodingConversionOptions options;
        const zv::ByteBuffer converted = zv::Encoding::Convert(
            shiftJis.data(), static_cast<int>(shiftJis.size()), zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS),
            zv::Encoding::GetSystemMultiByteEncoding(), options, nullptr);
        return std::string(reinterpret_cast<const char*>(converted.GetConstData()),
                           static_cast<size_t>(converted.GetSize()));
    };
    const std::string coreText = zv::InternalResource::GetString(zv::InternalResource::FileNotFoundError);
    // The core's own text shows which form applies on this system, so the test needs no platform
    // switch. If it matches neither form, the assertion stops the test, as there would be no known
    // form to expect of the DirectX text.
    const bool keptAsShiftJis = coreText == coreShiftJis;
    if (!keptAsShiftJis) {
        ASSERT_EQ(coreText, toSystem(coreShiftJis)) << "the core converts its texts to the system code page";
    }

    Create();
    mEngine->InitializeCommon();
    const std::string message = zv::InternalResource::GetString("DirectXNotInstalledError");
    const std::string expected = keptAsShiftJis ? directXShiftJis : toSystem(directXShiftJis);
    // Compares as many bytes as the expected text has; what follows it in the message is left
    // open.
    EXPECT_EQ(message.substr(0, expected.size()), expected);
}

}  // namespace
