/*
 * Calls the exported C audio functions and looks at the C++ objects behind them to see that the
 * values arrived. The fixture starts the audio part alone, so no window is needed, and ends the
 * engine after each test. Both sides meet in process-wide state: the static SoundListener getters
 * and the AudioManager singleton.
 */
#include "Audio/AudioManager.h"
#include "Audio/GameAudioImpl.h"
#include "Audio/SoundListener.h"
#include "ZVManager.h"
#include "ZarvecC/ZVEngine.h"
#include "ZarvecC/ZVGameAudio.h"
#include "ZarvecC/ZVSoundListener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using zv::capi::ZVManager;

// A mono 16-bit WAVE of 400 silent frames at 8 kHz.
std::vector<uint8_t> Wave()
{
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                  16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0,
                                  'd', 'a', 't', 'a', 0x20, 0x03, 0, 0};
    // 400 frames of one 2-byte sample make 800 bytes, appended as zeros behind the header.
    bytes.resize(bytes.size() + 800, 0);
    return bytes;
}

class AudioExportHandOver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVManager::GetInstance().GetSettings().engineLogEnabled = false;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(ZVEngine_InitializeAudio(), ZV_OK);
    }
    void TearDown() override { ZVEngine_Terminate(); }
};

TEST_F(AudioExportHandOver, ListenerExportsReachTheMainDevicesListener)
{
    EXPECT_EQ(ZV_OK, ZVSoundListener_SetPositionXYZ(1.0f, 2.0f, 3.0f));
    const zv::Vector3 position = zv::SoundListener::GetPosition();
    EXPECT_EQ(position.X, 1.0f);
    EXPECT_EQ(position.Y, 2.0f);
    EXPECT_EQ(position.Z, 3.0f);
    // Only Z is non-zero, so a mix-up of the components would show in the check below.
    const ZVVector3 up = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(ZV_OK, ZVSoundListener_SetUpDirection(&up));
    EXPECT_EQ(zv::SoundListener::GetUpDirection().Z, 1.0f);
}

// The effect joins the release list; what it takes over from the sound the
// export made is checked over the fake engine in the audio tests.
TEST_F(AudioExportHandOver, A3DMemoryEffectJoinsTheEffects)
{
    const std::vector<uint8_t> wave = Wave();
    const ZVVector3 position = {4.0f, 0.0f, -2.0f};
    ASSERT_EQ(ZV_OK, ZVGameAudio_PlaySE3DMem(wave.data(), static_cast<int>(wave.size()), &position, 25.0f, 1.0f, 1.0f));
    zv::detail::GameAudioImpl* gameAudio = zv::detail::AudioManager::GetInstance(nullptr)->GetGameAudio();
    ASSERT_NE(gameAudio, nullptr);
    // Exactly one entry: the count would be 0 if the effect were dropped and 2 if it were listed
    // twice.
    ASSERT_EQ(gameAudio->GetReleaseListCount(), 1u);
}

}  // namespace
