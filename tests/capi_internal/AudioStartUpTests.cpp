/*
 * Starts the engine with audio alone and checks which objects then exist, how frames and key
 * events run, and what termination removes. AudioManager::GetInstance(nullptr) serves as a query
 * for the current manager, and ZVManager leads to the engine that owns the start-up. Each test
 * ends the engine itself, because there is no fixture to do it.
 */
#include "Audio/AudioManager.h"
#include "Engine/EngineManager.h"
#include "Platform/PlatformEventArgs.h"
#include "ZarvecC/ZVEngine.h"
#include "ZVManager.h"

#include <gtest/gtest.h>

namespace {

using zv::capi::ZVManager;

TEST(AudioStartUp, TheAudioOnlyStartUpMakesTheAudioManagerAndTerminationEndsIt)
{
    ZVManager::GetInstance().GetSettings().engineLogEnabled = false;
    ASSERT_EQ(ZVEngine_InitializeAudio(), ZV_OK);
    zv::detail::AudioManager* audio = zv::detail::AudioManager::GetInstance(nullptr);
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(ZVManager::GetInstance().GetEngine(), nullptr);
    EXPECT_EQ(ZVManager::GetInstance().GetEngine()->GetAudioManager(), audio);
    ZVEngine_Terminate();
    EXPECT_EQ(zv::detail::AudioManager::GetInstance(nullptr), nullptr);
}

// Neither a window nor the diagnostics viewer exists: the frame runs
// without them, the title update and the toggle included.
TEST(AudioStartUp, FramesAfterTheAudioOnlyStartUpRunWithoutWindowOrViewer)
{
    ZVManager::GetInstance().GetSettings().engineLogEnabled = false;
    ASSERT_EQ(ZVEngine_InitializeAudio(), ZV_OK);
    zv::EngineManager* engine = ZVManager::GetInstance().GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetDiagViewer(), nullptr);
    // goesOn is reset to false in each pass, so a frame that wrote nothing would fail the check.
    for (int i = 0; i < 3; ++i) {
        ZVBool goesOn = ZV_FALSE;
        ASSERT_EQ(ZVEngine_UpdateFrame(&goesOn), ZV_OK);
        EXPECT_EQ(goesOn, ZV_TRUE);
    }
    // The event is built by hand and given straight to the engine, since no window can deliver it.
    zv::PlatformEventArgs e{};
    e.type = zv::PlatformEventType::KeyDown;
    e.key.keyCode = static_cast<int32_t>(zv::Keys::F3);
    EXPECT_FALSE(engine->OnEvent(e));
    ZVEngine_Terminate();
    EXPECT_EQ(ZVManager::GetInstance().GetEngine(), nullptr);
}

}  // namespace
