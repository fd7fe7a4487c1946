#include "ZarvecC.h"
#include "ZVManager.h"

#include <gtest/gtest.h>

namespace {

using zv::capi::ZVManager;

// Start-ups through the exported functions, as an application makes them,
// on the default device.
class EngineStartExportTest : public ::testing::Test
{
protected:
    void TearDown() override { ZVEngine_Terminate(); }
};

TEST_F(EngineStartExportTest, StartRunAndStopTwice)
{
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(ZV_OK, ZVEngine_Initialize()) << run;
        ZVBool goesOn = ZV_FALSE;
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
            EXPECT_EQ(ZV_TRUE, goesOn);
        }
        ZVBool ended = ZV_TRUE;
        EXPECT_EQ(ZV_OK, ZVEngine_IsEndRequested(&ended));
        EXPECT_EQ(ZV_FALSE, ended);
        // Releasing a handle after termination does nothing.
        ZVEngine_Terminate();
        EXPECT_EQ(ZV_OK, ZVObject_Release(1));
    }
}

TEST_F(EngineStartExportTest, AudioOnlyStartUpRunsFramesAndCompletesLater)
{
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    ASSERT_EQ(ZV_OK, ZVEngine_InitializeAudio());
    ZVBool goesOn = ZV_FALSE;
    EXPECT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
    EXPECT_EQ(ZV_TRUE, goesOn);
    EXPECT_EQ(ZV_OK, ZVEngine_InitializeAudio()) << "a second audio start-up does nothing";
    EXPECT_EQ(ZV_OK, ZVEngine_Initialize()) << "the full start-up continues on the same engine";
    EXPECT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
    ZVEngine_Terminate();
    EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVEngine_UpdateFrame(&goesOn));
}

TEST_F(EngineStartExportTest, AcceptEveryValueBeforeStartUp)
{
    // The record is only written here; the values reach the managers that
    // read them at start-up.
    ZVConfig_SetFileAccessPriority(0);
    ZVConfig_SetSoundCacheSize(8, 1 << 20);
    ZVConfig_SetDirectMusicMode(0);
    ZVConfig_SetDirectMusicReverbLevel(0.5f);
    ZVConfig_SetUserWindowHandle(0);
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    EXPECT_EQ(ZV_OK, ZVEngine_Initialize());
    ZVEngine_Terminate();
    ZVConfig_SetFileAccessPriority(1);
    ZVConfig_SetSoundCacheSize(32, 0);
    ZVConfig_SetDirectMusicReverbLevel(0.75f);
}

TEST_F(EngineStartExportTest, StartingTheEngineKeepsTheLastResult)
{
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    const char* before = ZVInternal_ConvertToUTF8String("kept", -1);
    ASSERT_NE(nullptr, before);
    ASSERT_EQ(ZV_OK, ZVEngine_Initialize());
    EXPECT_STREQ("kept", before);
    const char* during = ZVInternal_ConvertToUTF8String("during", -1);
    ASSERT_EQ(ZV_OK, ZVEngine_Initialize()) << "a second start-up";
    EXPECT_STREQ("during", during);
    ZVEngine_Terminate();
}

}  // namespace
