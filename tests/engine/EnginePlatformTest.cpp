/*
 * Opens the main window through the engine and checks that the start-up registers the engine as
 * its listener, that the shut-down removes the platform manager, and that a failed window start
 * can be repeated. Each test builds its engine on a fake clock with the log off.
 */
#include "Engine/EngineManager.h"

#include "Base/Exception.h"
#include "FakeFrameClock.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformWindow.h"

#include <gtest/gtest.h>

namespace {

class NullListener : public zv::IEventListener
{
public:
    bool OnEvent(const zv::PlatformEventArgs&) override { return false; }
};

zv::detail::EngineSettings WindowSettings()
{
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.autoCoInitialize = false;
    settings.mainWindowTitle = "Engine window";
    settings.mainWindowSize = zv::Size(320, 240);
    return settings;
}

TEST(EnginePlatform, StartUpOpensTheMainWindowAndListensAtPriorityZeroUntilShutDown)
{
    FakeFrameClock clock;
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(WindowSettings(), &clock), false);
    engine->Initialize();

    zv::PlatformManager* platform = engine->GetPlatformManager();
    ASSERT_NE(nullptr, platform);
    EXPECT_EQ(platform, zv::PlatformManager::GetInstance(nullptr));
    zv::PlatformWindow* window = platform->GetMainWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_STREQ("Engine window", window->GetTitleText().c_str());
    EXPECT_EQ(zv::Size(320, 240), window->GetSize());

    NullListener other;
    // The refusal is the proof that the engine is attached: if priority 0 were free, this second
    // listener would get it.
    EXPECT_THROW(window->AttachEventListener(&other, 0), zv::ArgumentException) << "the engine holds priority 0";
    EXPECT_TRUE(engine->UpdateFrame());

    engine = nullptr;
    EXPECT_EQ(nullptr, zv::PlatformManager::GetInstance(nullptr));
}

TEST(EnginePlatform, AFailedWindowStartIsTriedAgainNotSkipped)
{
    zv::detail::EngineSettings settings = WindowSettings();
    settings.windowSystem = 2;
    FakeFrameClock clock;
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(settings, &clock), false);
    EXPECT_THROW(engine->Initialize(), zv::ArgumentException);
    EXPECT_EQ(nullptr, engine->GetPlatformManager()) << "the failed start leaves no manager behind";
    // A start-up keeps the managers it finds, so one left over from the first call would let this
    // one pass without a window and report success.
    EXPECT_THROW(engine->Initialize(), zv::ArgumentException);
    EXPECT_EQ(nullptr, zv::PlatformManager::GetInstance(nullptr));
    EXPECT_TRUE(engine->UpdateFrame()) << "frames still run without a window";
}

}  // namespace
