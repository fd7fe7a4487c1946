#include "Audio/AudioManager.h"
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

}  // namespace
