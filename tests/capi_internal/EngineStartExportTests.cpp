/*
 * Runs the engine through its exported start, frame and stop calls and checks the codes of good,
 * repeated, failing and retried start-ups. Configuration calls write a settings record in the
 * ZVManager singleton, and the next start-up reads it, so values must be set first. Tests that
 * store a bad value or register a package put the record right again after ZVEngine_Terminate,
 * since later tests share it. The exported error functions and the engine's manager pointers show
 * what a failure left behind.
 */
#include "ArchiveWriter.h"
#include "ZarvecC.h"
#include "ZVManager.h"

#include "Engine/EngineManager.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using zv::capi::ZVManager;

// Start-ups through the exported functions, as an application makes them,
// on the default device.
class EngineStartExportTest : public ::testing::Test
{
protected:
    // Puts a clock count in front of the name, as in "12345-retry-pack.dat", so runs do not meet
    // each other's files. The given name stays whole at the end, which lets a test search a
    // message for it.
    static std::string UniquePath(const char* name)
    {
        return (std::filesystem::temp_directory_path() /
                (std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + name))
            .string();
    }

    // Also covers a test that a fatal assertion ended early. After a test that has terminated the
    // engine itself this is a second call, so termination has to bear being repeated.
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
        // Starts as true, so a call that wrote nothing would fail the check for false.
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
    // No termination comes between the two start-ups: the full one has to add what is missing to
    // an engine whose audio already runs.
    EXPECT_EQ(ZV_OK, ZVEngine_Initialize()) << "the full start-up continues on the same engine";
    EXPECT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
    ZVEngine_Terminate();
    // After a termination there is no start-up failure to report, so the frame answers with its
    // own code. After a failed start-up it repeats that start-up's code instead.
    EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVEngine_UpdateFrame(&goesOn));
}

TEST_F(EngineStartExportTest, AcceptEveryValueBeforeStartUp)
{
    // The record is only written here; the values reach the managers that
    // read them at start-up.
    ZVConfig_SetFileAccessPriority(0);
    // 1 << 20 is 1048576.
    ZVConfig_SetSoundCacheSize(8, 1 << 20);
    ZVConfig_SetDirectMusicMode(0);
    ZVConfig_SetDirectMusicReverbLevel(0.5f);
    ZVConfig_SetUserWindowHandle(0);
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    EXPECT_EQ(ZV_OK, ZVEngine_Initialize());
    ZVEngine_Terminate();
    // These values stay in the shared record for tests that run later in the same process.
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
    // The pointer was kept, not the text, so this reads the library's own storage after the
    // start-up. A start-up that freed or reused that storage would show here.
    EXPECT_STREQ("kept", before);
    // From here on the first pointer is no longer read, as a new conversion may replace the
    // earlier result.
    const char* during = ZVInternal_ConvertToUTF8String("during", -1);
    ASSERT_EQ(ZV_OK, ZVEngine_Initialize()) << "a second start-up";
    EXPECT_STREQ("during", during);
    ZVEngine_Terminate();
}

// Every start-up and termination gives back what it took: under LSan on
// Linux the process ends with nothing leaked, the rendering thread's
// per-thread SDL state included.
TEST_F(EngineStartExportTest, RepeatedCyclesLeaveNothingBehind)
{
#if defined(_WIN32)
    // The skip returns from the test body, so the loop below does not run on Windows.
    GTEST_SKIP() << "the leak check runs under LSan on Linux; two cycles run in StartRunAndStopTwice";
#endif
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    for (int cycle = 0; cycle < 10; ++cycle) {
        ASSERT_EQ(ZV_OK, ZVEngine_Initialize()) << cycle;
        ZVBool goesOn = ZV_FALSE;
        ASSERT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn)) << cycle;
        ZVEngine_Terminate();
    }
}

// A start-up that fails takes down what it made: a second one runs the
// failing step again and fails with the same code, the frame reports the
// failure, and once the cause is gone a start-up really starts.
TEST_F(EngineStartExportTest, AFailedStartUpLeavesNothingAndFailsAgainTheSameWay)
{
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    // Stored directly in the record. The start-up takes the value for an argument error.
    ZVManager::GetInstance().GetSettings().graphicsAPI = zv::GraphicsAPI(7);
    // There is no termination between the attempts. A second start-up of a running engine returns
    // ZV_OK, so the second pass proves that the failed engine is not mistaken for a running one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(ZV_ERR_ARGUMENT, ZVEngine_Initialize());
        EXPECT_EQ(ZV_ERR_ARGUMENT, ZVError_GetLastErrorCode());
        zv::EngineManager* engine = ZVManager::GetInstance().GetEngine();
        // The engine object itself outlives the failure; it is its managers that must be null.
        ASSERT_NE(nullptr, engine);
        EXPECT_EQ(nullptr, engine->GetGraphicsManager());
        EXPECT_EQ(nullptr, engine->GetPlatformManager()) << "the window went with the failed start-up";
        EXPECT_EQ(nullptr, engine->GetAudioManager());

        // 7 is neither ZV_TRUE nor ZV_FALSE, so finding it again afterwards proves that the
        // failing frame left the output alone.
        ZVBool goesOn = static_cast<ZVBool>(7);
        EXPECT_EQ(ZV_ERR_ARGUMENT, ZVEngine_UpdateFrame(&goesOn)) << "a frame of an engine that did not start";
        EXPECT_EQ(7, goesOn);
        const char* message = nullptr;
        // Read after the failed frame, so the text has to tell of the start-up's cause and not
        // merely that the engine is not running.
        ZVError_GetLastErrorMessage(&message);
        ASSERT_NE(nullptr, message);
        EXPECT_NE(nullptr, std::strstr(message, "graphics API")) << message;
    }
    ZVHandle texture = 0;
    EXPECT_NE(ZV_OK, ZVTexture2D_Create(4, 4, ZV_FMT_R8G8B8A8, ZV_FALSE, &texture));
    EXPECT_EQ(0, texture);

    ZVEngine_Terminate();
    // The default is taken from a freshly built EngineSettings, so this test does not have to know
    // which API it is.
    ZVManager::GetInstance().GetSettings().graphicsAPI = zv::detail::EngineSettings().graphicsAPI;
    ASSERT_EQ(ZV_OK, ZVEngine_Initialize());
    ZVBool goesOn = ZV_FALSE;
    EXPECT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
    EXPECT_EQ(ZV_TRUE, goesOn);
    EXPECT_EQ(ZV_OK, ZVTexture2D_Create(4, 4, ZV_FMT_R8G8B8A8, ZV_FALSE, &texture));
}

// A failure that the caller mends before the retry: the package appears.
TEST_F(EngineStartExportTest, ARetryAfterTheCauseIsGoneReallyStarts)
{
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    const std::string package = UniquePath("retry-pack.dat");
    ZVConfig_RegisterArchive(package.c_str(), "");
    // Registering only noted the path; the missing file is noticed when the start-up opens it.
    ASSERT_EQ(ZV_ERR_FILE_NOT_FOUND, ZVEngine_Initialize());
    ZVBool goesOn = ZV_FALSE;
    EXPECT_EQ(ZV_ERR_FILE_NOT_FOUND, ZVEngine_UpdateFrame(&goesOn));

    zvpack::ArchiveWriter writer;
    writer.AddEntry({'a', '.', 't', 'x', 't'}, {'a'});
    writer.Write(package, "");
    // Retried on the same engine without a termination, with nothing changed but the file on disk.
    ASSERT_EQ(ZV_OK, ZVEngine_Initialize());
    EXPECT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
    EXPECT_EQ(ZV_TRUE, goesOn);
    zv::EngineManager* engine = ZVManager::GetInstance().GetEngine();
    ASSERT_NE(nullptr, engine->GetPlatformManager());
    EXPECT_NE(nullptr, engine->GetPlatformManager()->GetMainWindow());
    ZVEngine_Terminate();
    std::remove(package.c_str());
    // Without this the next start-up in the process would look for the package just deleted and
    // fail.
    ZVManager::GetInstance().GetSettings().archiveFileEntryList.Clear();
}

// A package damaged in its table fails its registration, and so the
// start-up, naming the package and never its password.
TEST_F(EngineStartExportTest, ADamagedPackageFailsTheStartUpNamingIt)
{
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    const std::string package = UniquePath("damaged-pack.dat");
    zvpack::ArchiveWriter writer;
    writer.AddEntry({'i', 'm', 'g', '/', 'a', '.', 'p', 'n', 'g'}, std::vector<uint8_t>(40, 7));
    std::vector<uint8_t> image = writer.Build("TopSecret123");
    // Flips one bit in the third of the last 16 bytes; for an image of 200 bytes that is index
    // 186. The size and the other bytes stay as the writer made them.
    image[image.size() - 16 + 2] ^= 0x10;
    {
        std::FILE* file = std::fopen(package.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(image.data(), 1, image.size(), file);
        // Closed before the start-up, so the buffered bytes are on disk when the package is read.
        std::fclose(file);
    }
    ZVConfig_RegisterArchive(package.c_str(), "TopSecret123");
    // Packages are registered in the audio-only start-up too, so the failure can be had without a
    // window.
    EXPECT_EQ(ZV_ERR_INVALID_FORMAT, ZVEngine_InitializeAudio());
    const char* message = nullptr;
    ZVError_GetLastErrorMessage(&message);
    ASSERT_NE(nullptr, message);
    EXPECT_NE(nullptr, std::strstr(message, "damaged-pack.dat")) << message;
    // Searching for the first nine letters alone also catches a message that shows the password
    // cut short.
    EXPECT_EQ(nullptr, std::strstr(message, "TopSecret")) << message;
    ZVEngine_Terminate();
    std::remove(package.c_str());
    ZVManager::GetInstance().GetSettings().archiveFileEntryList.Clear();
}

// The audio settings are checked when the audio starts, alike on both
// targets: counts at the int edge start (the cache takes memory only for
// what it parks), values out of range are refused.
TEST_F(EngineStartExportTest, AudioSettingsAtTheirEdges)
{
    struct Case
    {
        const char* name;
        int cacheCount;
        int cacheMemory;
        int musicMode;
        float reverb;
        ZVResult expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Each refused row has one bad value beside accepted ones, so its failure has a single cause.
    // For the reverb level the line runs between finite and non-finite: 7.0 is clamped and starts,
    // while NaN and both infinities are refused.
    const Case cases[] = {
        {"largest count", INT_MAX, 0, 0, 0.75f, ZV_OK},
        {"count one below", INT_MAX - 1, 0, 0, 0.75f, ZV_OK},
        {"large count and memory", 50000000, INT_MAX, 0, 0.75f, ZV_OK},
        {"no cache", 0, 0, 0, 0.75f, ZV_OK},
        {"negative count", -1, 0, 0, 0.75f, ZV_ERR_ARGUMENT},
        {"negative memory", 32, INT_MIN, 0, 0.75f, ZV_ERR_ARGUMENT},
        {"music mode past the last", 32, 0, 4, 0.75f, ZV_ERR_ARGUMENT},
        {"negative music mode", 32, 0, -1, 0.75f, ZV_ERR_ARGUMENT},
        {"largest music mode", 32, 0, INT_MAX, 0.75f, ZV_ERR_ARGUMENT},
        {"reverb NaN", 32, 0, 0, nan, ZV_ERR_ARGUMENT},
        {"reverb infinite", 32, 0, 0, infinity, ZV_ERR_ARGUMENT},
        {"reverb minus infinite", 32, 0, 0, -infinity, ZV_ERR_ARGUMENT},
        {"reverb beyond its range, clamped", 32, 0, 0, 7.0f, ZV_OK},
    };
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three settings are written in each pass, so nothing carries over from the case
        // before.
        ZVConfig_SetSoundCacheSize(c.cacheCount, c.cacheMemory);
        ZVConfig_SetDirectMusicMode(c.musicMode);
        ZVConfig_SetDirectMusicReverbLevel(c.reverb);
        // Not fatal on a mismatch, so the loop still reaches the termination and the remaining
        // cases.
        EXPECT_EQ(c.expected, ZVEngine_InitializeAudio());
        if (c.expected != ZV_OK) {
            EXPECT_EQ(c.expected, ZVError_GetLastErrorCode());
            EXPECT_EQ(nullptr, ZVManager::GetInstance().GetEngine()->GetAudioManager());
        }
        // Needed in each pass: an audio start-up on an engine whose audio runs does nothing and
        // returns ZV_OK, so the next case's values would go unchecked.
        ZVEngine_Terminate();
    }
    ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
}

}  // namespace
