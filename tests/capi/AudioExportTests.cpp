/*
 * Checks the C audio exports by their result codes, the values they write and the last error they
 * leave, not by what is heard. The fixture starts the audio engine before each of its tests and
 * ends it afterwards, while the tests without a fixture end the engine themselves and expect the
 * exports to be refused. Most sounds are short tones built in memory, whose rate and frame count
 * the tests can then ask back. The engine and the last error outlive a single call, so a test that
 * depends on either first brings it to a known state.
 */
#include "WaveFixtures.h"
#include "ZarvecC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A mono 16-bit WAVE of the given number of frames at 8 kHz.
std::vector<uint8_t> Wave(uint32_t frames)
{
    // The layout keeps its defaults, and the divisor below has to match their sampling rate: 800
    // frames become 800 / 8000 = 0.1 s, and the tests expect exactly 800 samples at 8000 Hz back.
    audiotest::WaveLayout layout;
    return audiotest::ToneWave(layout, 440.0, frames / 8000.0);
}

// Gives each test a freshly started audio engine, so handles, volumes and playing sounds do not
// carry over from one test to the next. A test may end the engine early; the end in TearDown then
// comes as a second one and must do no harm.
class AudioExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched off before the engine starts, so that start-up already runs without the log.
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_EQ(ZV_OK, ZVEngine_InitializeAudio());
    }
    void TearDown() override { ZVEngine_Terminate(); }

    // Makes a sound from a tone held in memory and hands its handle to the caller, who releases it
    // or leaves it to the engine's end. The bytes are gone when this returns, so it relies on the
    // sound keeping a copy. A function that returns a value cannot use ASSERT, so a failure is
    // only recorded and the result is then normally 0.
    ZVHandle MemorySound(uint32_t frames = 800)
    {
        const std::vector<uint8_t> bytes = Wave(frames);
        ZVHandle handle = 0;
        EXPECT_EQ(ZV_OK, ZVSound_CreateMem(bytes.data(), static_cast<int>(bytes.size()), &handle));
        return handle;
    }
};

// Every audio export, called with arguments that are good once the audio
// manager exists.
std::vector<std::pair<const char*, std::function<ZVResult()>>> EveryAudioCall(ZVHandle handle)
{
    // Static because the returned calls run after this function has returned: the data pointer
    // they captured must still be good then. The outputs below are static for the same reason, and
    // so that the lambdas can use them without capturing them.
    static const std::vector<uint8_t> bytes = Wave(100);
    const void* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    static const ZVVector3 v = {1.0f, 2.0f, 3.0f};
    // Targets for the getters and creators, shared by all the calls and never read: only the
    // result codes matter to the users of this list.
    static float f;
    static ZVBool b;
    static int i;
    static int64_t l;
    static ZVHandle h;
    // An export is covered by the test without an engine only if it has a line here; the name is
    // what a failure prints. No file a.wav is made for these calls: they are meant for a time
    // without an engine, when the missing manager has to be reported before a file is looked for.
    return {
        {"PlayBGM", [] { return ZVGameAudio_PlayBGM("a.wav", 1, 1, 0); }},
        {"PlayBGMMem", [=] { return ZVGameAudio_PlayBGMMem(data, size, 1, 1, 0); }},
        {"StopBGM", [] { return ZVGameAudio_StopBGM(0); }},
        {"PlayBGS", [] { return ZVGameAudio_PlayBGS("a.wav", 1, 1, 0); }},
        {"PlayBGSMem", [=] { return ZVGameAudio_PlayBGSMem(data, size, 1, 1, 0); }},
        {"StopBGS", [] { return ZVGameAudio_StopBGS(0); }},
        {"PlayME", [] { return ZVGameAudio_PlayME("a.wav", 1, 1); }},
        {"PlayMEMem", [=] { return ZVGameAudio_PlayMEMem(data, size, 1, 1); }},
        {"StopME", [] { return ZVGameAudio_StopME(); }},
        {"PlaySE", [] { return ZVGameAudio_PlaySE("a.wav", 1, 1); }},
        {"PlaySE3D", [] { return ZVGameAudio_PlaySE3D("a.wav", &v, 10, 1, 1); }},
        {"PlaySE3DXYZ", [] { return ZVGameAudio_PlaySE3DXYZ("a.wav", 1, 2, 3, 10, 1, 1); }},
        {"PlaySEMem", [=] { return ZVGameAudio_PlaySEMem(data, size, 1, 1); }},
        {"PlaySE3DMem", [=] { return ZVGameAudio_PlaySE3DMem(data, size, &v, 10, 1, 1); }},
        {"PlaySE3DMemXYZ", [=] { return ZVGameAudio_PlaySE3DMemXYZ(data, size, 1, 2, 3, 10, 1, 1); }},
        {"StopSE", [] { return ZVGameAudio_StopSE(); }},
        {"SetBGMVolume", [] { return ZVGameAudio_SetBGMVolume(1, 0); }},
        {"SetBGSVolume", [] { return ZVGameAudio_SetBGSVolume(1, 0); }},
        {"Sound_Create", [] { return ZVSound_Create("a.wav", &h); }},
        {"Sound_CreateMem", [=] { return ZVSound_CreateMem(data, size, &h); }},
        {"Sound_SetVolume", [=] { return ZVSound_SetVolume(handle, 1); }},
        {"Sound_GetVolume", [=] { return ZVSound_GetVolume(handle, &f); }},
        {"Sound_SetPitch", [=] { return ZVSound_SetPitch(handle, 1); }},
        {"Sound_GetPitch", [=] { return ZVSound_GetPitch(handle, &f); }},
        {"Sound_SetLoopEnabled", [=] { return ZVSound_SetLoopEnabled(handle, ZV_TRUE); }},
        {"Sound_IsLoopEnabled", [=] { return ZVSound_IsLoopEnabled(handle, &b); }},
        {"Sound_SetLoopRange", [=] { return ZVSound_SetLoopRange(handle, 0, 0); }},
        {"Sound_Set3DEnabled", [=] { return ZVSound_Set3DEnabled(handle, ZV_TRUE); }},
        {"Sound_Is3DEnabled", [=] { return ZVSound_Is3DEnabled(handle, &b); }},
        {"Sound_SetPlayingMode", [=] { return ZVSound_SetPlayingMode(handle, 1); }},
        {"Sound_GetPlayingMode", [=] { return ZVSound_GetPlayingMode(handle, &i); }},
        {"Sound_GetPlayingState", [=] { return ZVSound_GetPlayingState(handle, &i); }},
        {"Sound_Play", [=] { return ZVSound_Play(handle); }},
        {"Sound_Stop", [=] { return ZVSound_Stop(handle); }},
        {"Sound_Pause", [=] { return ZVSound_Pause(handle); }},
        {"Sound_Resume", [=] { return ZVSound_Resume(handle); }},
        {"Sound_FadeVolume", [=] { return ZVSound_FadeVolume(handle, 0, 1, 0); }},
        {"Sound_GetPlayedSamples", [=] { return ZVSound_GetPlayedSamples(handle, &l); }},
        {"Sound_GetTotalSamples", [=] { return ZVSound_GetTotalSamples(handle, &l); }},
        {"Sound_GetSamplingRate", [=] { return ZVSound_GetSamplingRate(handle, &i); }},
        {"Sound_SetEmitterPosition", [=] { return ZVSound_SetEmitterPosition(handle, &v); }},
        {"Sound_SetEmitterPositionXYZ", [=] { return ZVSound_SetEmitterPositionXYZ(handle, 1, 2, 3); }},
        {"Sound_SetEmitterVelocity", [=] { return ZVSound_SetEmitterVelocity(handle, &v); }},
        {"Sound_SetEmitterVelocityXYZ", [=] { return ZVSound_SetEmitterVelocityXYZ(handle, 1, 2, 3); }},
        {"Sound_SetEmitterMaxDistance", [=] { return ZVSound_SetEmitterMaxDistance(handle, 5); }},
        {"Listener_SetPosition", [] { return ZVSoundListener_SetPosition(&v); }},
        {"Listener_SetPositionXYZ", [] { return ZVSoundListener_SetPositionXYZ(1, 2, 3); }},
        {"Listener_SetDirection", [] { return ZVSoundListener_SetDirection(&v); }},
        {"Listener_SetDirectionXYZ", [] { return ZVSoundListener_SetDirectionXYZ(0, 0, 1); }},
        {"Listener_SetUpDirection", [] { return ZVSoundListener_SetUpDirection(&v); }},
        {"Listener_SetUpDirectionXYZ", [] { return ZVSoundListener_SetUpDirectionXYZ(0, 1, 0); }},
        {"Listener_SetVelocity", [] { return ZVSoundListener_SetVelocity(&v); }},
        {"Listener_SetVelocityXYZ", [] { return ZVSoundListener_SetVelocityXYZ(0, 0, 0); }},
    };
}

// Runs the whole list twice, before a start and after an end, because a manager that was never
// made and one that was torn down are different states. Both must give the same code, ahead of a
// complaint about the handle or the file.
TEST(AudioExportsWithoutEngine, EveryCallIsAnInvalidOperationBeforeAndAfterTheEngine)
{
    // The test has no fixture and may run after others, so it makes sure itself that no engine is
    // up.
    ZVEngine_Terminate();
    // Handle 1 was not obtained from a creating call here; the missing manager must be noticed
    // before the handle is looked up, or the code would be another.
    for (const auto& call : EveryAudioCall(1)) {
        EXPECT_EQ(ZV_ERR_INVALID_OPERATION, call.second()) << call.first << " before start-up";
    }
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    ASSERT_EQ(ZV_OK, ZVEngine_InitializeAudio());
    const std::vector<uint8_t> bytes = Wave(100);
    ZVHandle handle = 0;
    // Never released on purpose: the handle is live until the engine ends, so the second round
    // uses a number that really named a sound.
    ASSERT_EQ(ZV_OK, ZVSound_CreateMem(bytes.data(), static_cast<int>(bytes.size()), &handle));
    ZVEngine_Terminate();
    for (const auto& call : EveryAudioCall(handle)) {
        EXPECT_EQ(ZV_ERR_INVALID_OPERATION, call.second()) << call.first << " after termination";
    }
}

// Sets values outside their ranges and reads them back: the setters succeed and store the nearest
// or default value instead of failing. The loop range is the exception, as a negative start is
// refused.
TEST_F(AudioExportTest, ValuesAreClampedAndReadBack)
{
    const ZVHandle h = MemorySound();
    // MemorySound only records its failure, so the test stops here rather than repeat it in each
    // line below.
    ASSERT_NE(0, h);
    float value = 0.0f;
    // Volume is cut at its upper end, 2.0 to 1.0, and pitch further down at its lower end, 0.1 to
    // 0.5.
    EXPECT_EQ(ZV_OK, ZVSound_SetVolume(h, 2.0f));
    EXPECT_EQ(ZV_OK, ZVSound_GetVolume(h, &value));
    EXPECT_FLOAT_EQ(1.0f, value);
    EXPECT_EQ(ZV_OK, ZVSound_SetPitch(h, 0.1f));
    EXPECT_EQ(ZV_OK, ZVSound_GetPitch(h, &value));
    EXPECT_FLOAT_EQ(0.5f, value);
    ZVBool flag = ZV_FALSE;
    // A flag other than 0 or 1 counts as true and is read back as exactly ZV_TRUE, not as 7.
    EXPECT_EQ(ZV_OK, ZVSound_SetLoopEnabled(h, static_cast<ZVBool>(7)));
    EXPECT_EQ(ZV_OK, ZVSound_IsLoopEnabled(h, &flag));
    EXPECT_EQ(ZV_TRUE, flag);
    EXPECT_EQ(ZV_OK, ZVSound_Set3DEnabled(h, ZV_TRUE));
    EXPECT_EQ(ZV_OK, ZVSound_Is3DEnabled(h, &flag));
    EXPECT_EQ(ZV_TRUE, flag);
    int mode = -1;
    // Mode 2 is set first so that the fallback shows: if 99 were merely ignored, the mode would
    // still read 2 instead of 0.
    EXPECT_EQ(ZV_OK, ZVSound_SetPlayingMode(h, 2));
    EXPECT_EQ(ZV_OK, ZVSound_GetPlayingMode(h, &mode));
    EXPECT_EQ(2, mode);
    EXPECT_EQ(ZV_OK, ZVSound_SetPlayingMode(h, 99));
    EXPECT_EQ(ZV_OK, ZVSound_GetPlayingMode(h, &mode));
    EXPECT_EQ(0, mode) << "an unknown mode is the automatic choice";
    int rate = 0;
    int64_t total = 0;
    EXPECT_EQ(ZV_OK, ZVSound_GetSamplingRate(h, &rate));
    EXPECT_EQ(8000, rate);
    EXPECT_EQ(ZV_OK, ZVSound_GetTotalSamples(h, &total));
    EXPECT_EQ(800, total);
    EXPECT_EQ(ZV_ERR_OUT_OF_RANGE, ZVSound_SetLoopRange(h, -1, 0));
    EXPECT_EQ(ZV_OK, ZVObject_Release(h));
}

// Gives the exports one bad argument after another and checks that a refused call leaves its
// output as it was. The outputs therefore start at values that no call here would write: 42, 5
// and, for handles, 0.
TEST_F(AudioExportTest, BadHandlesAndPointersWriteNothing)
{
    const ZVHandle h = MemorySound();
    float value = 42.0f;
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_GetVolume(h, nullptr));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_GetVolume(0, &value));
    EXPECT_FLOAT_EQ(42.0f, value);
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_FadeVolume(0, 0.0f, 1.0, 1));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_SetEmitterPosition(h, nullptr));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_SetEmitterVelocity(h, nullptr));
    int64_t samples = 5;
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_GetPlayedSamples(h, nullptr));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_GetTotalSamples(0, &samples));
    EXPECT_EQ(5, samples);

    // A released handle names no sound any more.
    ASSERT_EQ(ZV_OK, ZVObject_Release(h));
    // No sound is made between the release and these two calls, so the old number cannot have come
    // to name a newer one.
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_GetVolume(h, &value));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_Play(h));
    EXPECT_FLOAT_EQ(42.0f, value);
    // 1 << 20 is 1,048,576, far beyond the handles issued here. A number outside the handle table
    // is out of range, while an empty or released entry inside it is an argument error.
    EXPECT_EQ(ZV_ERR_OUT_OF_RANGE, ZVSound_Play(1 << 20));

    const std::vector<uint8_t> bytes = Wave(10);
    const ZVVector3 position = {1.0f, 0.0f, 0.0f};
    ZVHandle created = 0;
    // Each call has a single fault, so the code can be put down to it: a null pointer comes with a
    // positive size, and a bad size comes with a good pointer.
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_CreateMem(nullptr, 10, &created));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_CreateMem(bytes.data(), 0, &created));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_CreateMem(bytes.data(), -5, &created));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_CreateMem(bytes.data(), 10, nullptr));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSound_Create(nullptr, &created));
    EXPECT_EQ(0, created);
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVGameAudio_PlayBGMMem(nullptr, 10, 1, 1, 0));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVGameAudio_PlaySEMem(bytes.data(), 0, 1, 1));
    // The null position is reported although no a.wav was made either: the arguments are checked
    // before the file is searched for, which would give ZV_ERR_FILE_NOT_FOUND.
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVGameAudio_PlaySE3D("a.wav", nullptr, 1, 1, 1));
    EXPECT_EQ(ZV_ERR_ARGUMENT,
              ZVGameAudio_PlaySE3DMem(bytes.data(), static_cast<int>(bytes.size()), nullptr, 1, 1, 1));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVGameAudio_PlaySE3DMem(nullptr, 10, &position, 1, 1, 1));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVGameAudio_PlayBGM(nullptr, 1, 1, 0));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSoundListener_SetPosition(nullptr));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVSoundListener_SetVelocity(nullptr));
}

// Every negative result but a null argument's keeps its failure as the
// last error, and the handle is checked before the other arguments: a
// never-issued or released handle is an argument error whatever else is
// wrong.
TEST_F(AudioExportTest, EveryFailureIsKeptAsTheLastErrorAndHandlesComeFirst)
{
    // The order of these two matters. If handles are numbered upwards, for example live 1 and
    // released 2, then released + 1 is 3 and unused; made the other way round, released + 1 would
    // be the live sound.
    const ZVHandle live = MemorySound();
    const ZVHandle released = MemorySound();
    ASSERT_EQ(ZV_OK, ZVObject_Release(released));
    const ZVHandle neverIssued = released + 1;  // no case issues a handle
    const std::vector<uint8_t> bytes = Wave(10);
    const void* data = bytes.data();
    ZVHandle created = 0;
    // One failing call: the name for the trace, the call itself, and the code it must both return
    // and leave as the last error.
    struct Case
    {
        const char* name;
        std::function<ZVResult()> call;
        ZVResult expected;
    };
    // The handle cases combine a bad handle with a bad range, so their code shows which is checked
    // first. The last cases are texture calls, since the same rule for the last error holds
    // outside audio.
    const Case cases[] = {
        {"negative loop begin", [&] { return ZVSound_SetLoopRange(live, -1, 10); }, ZV_ERR_OUT_OF_RANGE},
        {"negative loop length", [&] { return ZVSound_SetLoopRange(live, 0, -1); }, ZV_ERR_OUT_OF_RANGE},
        {"loop range of a never-issued handle", [&] { return ZVSound_SetLoopRange(neverIssued, -1, -1); },
         ZV_ERR_ARGUMENT},
        {"loop range of a released handle", [&] { return ZVSound_SetLoopRange(released, -5, 0); }, ZV_ERR_ARGUMENT},
        {"loop range outside the table", [&] { return ZVSound_SetLoopRange(1 << 24, -1, 0); }, ZV_ERR_OUT_OF_RANGE},
        {"no bytes", [&] { return ZVSound_CreateMem(data, 0, &created); }, ZV_ERR_ARGUMENT},
        {"a negative size", [&] { return ZVSound_CreateMem(data, -5, &created); }, ZV_ERR_ARGUMENT},
        {"music without bytes", [&] { return ZVGameAudio_PlayBGMMem(data, 0, 1, 1, 0); }, ZV_ERR_ARGUMENT},
        {"an effect of a negative size", [&] { return ZVGameAudio_PlaySEMem(data, INT_MIN, 1, 1); }, ZV_ERR_ARGUMENT},
        {"a texture of no width", [&] { return ZVTexture2D_Create(0, 4, ZV_FMT_R8G8B8A8, ZV_FALSE, &created); },
         ZV_ERR_ARGUMENT},
        {"a texture of an unknown format",
         [&] { return ZVTexture2D_Create(4, 4, static_cast<ZVTextureFormat>(42), ZV_FALSE, &created); },
         ZV_ERR_ARGUMENT},
        {"a file texture of an unknown format",
         [&] { return ZVTexture2D_CreateEx("a.png", static_cast<ZVTextureFormat>(0), ZV_FALSE, &created); },
         ZV_ERR_ARGUMENT},
    };
    // Somewhere for the planted call to write a count; the number itself is not looked at.
    int marker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failure of another code whose message no case gives.
        ASSERT_EQ(ZV_ERR_OUT_OF_RANGE, ZVObject_GetRefCount(-424242, &marker));
        // The planted failure just before this has replaced the record of the previous case.
        // Without it, a case that records nothing could pass on its predecessor's code, as many of
        // them expect the same one.
        const ZVResult result = c.call();
        EXPECT_EQ(c.expected, result);
        EXPECT_EQ(result, ZVError_GetLastErrorCode());
        const char* message = nullptr;
        ZVError_GetLastErrorMessage(&message);
        ASSERT_NE(nullptr, message);
        // The code alone does not prove a new record: three cases expect ZV_ERR_OUT_OF_RANGE,
        // which is also what the planted call gives. Its message is taken to contain the handle
        // -424242, so finding that text means the case wrote nothing over it.
        EXPECT_EQ(nullptr, std::strstr(message, "-424242")) << "the failure left no record: " << message;
        // The cases share this handle, so a creation that wrongly wrote one would show here and in
        // the cases after it.
        EXPECT_EQ(0, created);
    }
    EXPECT_EQ(ZV_OK, ZVObject_Release(live));
}

// Without the audio manager the listener reports it as every other family
// does.
TEST(AudioExportsWithoutEngine, TheListenerKeepsItsFailureAsTheLastError)
{
    ZVEngine_Terminate();
    int marker = 0;
    // Plants a failure with a different code, so here the code alone shows whether the listener's
    // call replaced it. It also needs no engine: the handle lookup answers without one.
    ASSERT_EQ(ZV_ERR_OUT_OF_RANGE, ZVObject_GetRefCount(-424242, &marker));
    EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVSoundListener_SetPositionXYZ(1, 2, 3));
    EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVError_GetLastErrorCode());
}

// Data given in memory are judged within the call, so each export returns the failure itself, and
// creating a sound and playing through the game audio must agree on the code. Missing files, too,
// are reported by the call that names them.
TEST_F(AudioExportTest, SourcesThatCannotPlayGiveTheirCodes)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        ZVResult expected;
    };
    // The length is passed because the text contains zero bytes; without it the string would end
    // after MThd. It is a header chunk of 8 + 6 bytes and a track chunk of 8 + 4, 26 in all.
    const std::string midi("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26);
    const Case cases[] = {
        {"unrecognised", std::vector<uint8_t>(64, 0x5A), ZV_ERR_INVALID_FORMAT},
        // Decoded, and refused by the MIDI device: the default mode is 0.
        {"MIDI", std::vector<uint8_t>(midi.begin(), midi.end()), ZV_ERR_INVALID_OPERATION},
    };
    for (const Case& c : cases) {
        const int size = static_cast<int>(c.bytes.size());
        ZVHandle h = 0;
        // Comes before the game-audio calls so that the last error checked below is this call's
        // own.
        EXPECT_EQ(c.expected, ZVSound_CreateMem(c.bytes.data(), size, &h)) << c.name;
        EXPECT_EQ(0, h) << c.name;
        EXPECT_EQ(c.expected, ZVError_GetLastErrorCode()) << c.name;
        EXPECT_EQ(c.expected, ZVGameAudio_PlayBGMMem(c.bytes.data(), size, 1, 1, 0)) << c.name;
        EXPECT_EQ(c.expected, ZVGameAudio_PlaySEMem(c.bytes.data(), size, 1, 1)) << c.name;
        EXPECT_EQ(c.expected, ZVGameAudio_PlayMEMem(c.bytes.data(), size, 1, 1)) << c.name;
    }
    ZVHandle h = 0;
    EXPECT_EQ(ZV_ERR_FILE_NOT_FOUND, ZVGameAudio_PlayBGM("no archive or folder holds this.wav", 1, 1, 0));
    EXPECT_EQ(ZV_ERR_FILE_NOT_FOUND, ZVGameAudio_PlaySE3DXYZ("missing.wav", 1, 0, 0, 5, 1, 1));
    EXPECT_EQ(ZV_ERR_FILE_NOT_FOUND, ZVSound_Create("missing.wav", &h));
    EXPECT_EQ(0, h);
}

TEST_F(AudioExportTest, DataThatIsNoAudioIsAnInvalidFormatWhateverItsSize)
{
    // Text, and the head of a PNG, from memory and from a file: a file
    // shorter than a trailing tag was once an I/O failure.
    std::vector<std::string> paths;
    // 128 bytes is the length of an ID3v1 tag, which lies at the end of a file, so 127, 128 and
    // 129 try just below, at and just above it. The sizes 1 and 3 are too short even for a
    // four-byte signature.
    for (size_t size : {1u, 3u, 4u, 64u, 127u, 128u, 129u, 1000u}) {
        for (const char* head : {"plain text", "\x89PNG\r\n\x1A\n"}) {
            // A file of its own each time: a path's loaded stream is cached.
            const std::string path = ::testing::TempDir() + "zv-not-audio-" + std::to_string(paths.size()) + ".bin";
            // Adding the path also advances the number in the next name: eight sizes with two
            // heads give files 0 to 15.
            paths.push_back(path);
            std::vector<uint8_t> bytes(size, 'x');
            // Copies no more than fits and leaves the rest as x: size 3 holds "pla", size 64 the
            // ten characters of "plain text" and 54 times x. The strlen is good for both heads
            // because neither contains a zero byte.
            std::memcpy(bytes.data(), head, std::min(size, std::strlen(head)));
            ZVHandle h = 0;
            EXPECT_EQ(ZV_ERR_INVALID_FORMAT, ZVSound_CreateMem(bytes.data(), static_cast<int>(size), &h)) << size;
            // Binary mode, since text mode on Windows would lengthen the line ends in the PNG
            // head. The file is closed before the sound is made, so that all its bytes are there
            // to be read.
            FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            // Unlike the memory call above, creating from a file succeeds although the content is
            // no audio; the verdict arrives later, through a query.
            ASSERT_EQ(ZV_OK, ZVSound_Create(path.c_str(), &h)) << size;
            int64_t total = 0;
            ZVResult result = ZV_OK;
            // Asks until the failure shows, at most 400 times with 2 ms between, so for at least
            // 0.8 s. A query made before the file has been judged returns ZV_OK; if that never
            // changes, the loop runs out and the expectation below fails.
            for (int i = 0; i < 400 && result == ZV_OK; ++i) {
                result = ZVSound_GetTotalSamples(h, &total);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_EQ(ZV_ERR_INVALID_FORMAT, result) << size << " bytes from a file";
            EXPECT_EQ(ZV_OK, ZVObject_Release(h));
        }
    }
    // The engine lets its files go as it ends.
    ZVEngine_Terminate();
    // Only now, because Windows generally refuses to delete a file that is still open. TearDown
    // ends the engine once more after this.
    for (const std::string& path : paths) {
        std::remove(path.c_str());
    }
}

// Takes one sound through its states, then every game-audio channel through playing and stopping
// from memory. Apart from the sample count and the playing state it checks only that the calls are
// accepted.
TEST_F(AudioExportTest, MemorySoundsPlayAndStateFollowsAtTheNextPass)
{
    std::vector<uint8_t> bytes = Wave(800);
    ZVHandle h = 0;
    ASSERT_EQ(ZV_OK, ZVSound_CreateMem(bytes.data(), static_cast<int>(bytes.size()), &h));
    // The sound owns a copy: the caller may overwrite its buffer at once.
    std::memset(bytes.data(), 0xFF, bytes.size());
    // Asked after the overwriting: 800 samples show that the sound no longer depends on the
    // caller's buffer, which now holds nothing but 0xFF.
    int64_t total = 0;
    EXPECT_EQ(ZV_OK, ZVSound_GetTotalSamples(h, &total));
    EXPECT_EQ(800, total);

    // Starts at -1, which is no state, so that the 0 expected below must have been written by the
    // call.
    int state = -1;
    EXPECT_EQ(ZV_OK, ZVSound_Resume(h));
    EXPECT_EQ(ZV_OK, ZVSound_GetPlayingState(h, &state));
    EXPECT_EQ(0, state) << "Resume of a sound that is not paused changes nothing";
    EXPECT_EQ(ZV_OK, ZVSound_Play(h));
    // No wait or frame comes between Play, Pause and the query, so the paused state, 2, has to be
    // visible at once and not only after some sound has been put out.
    EXPECT_EQ(ZV_OK, ZVSound_Pause(h));
    EXPECT_EQ(ZV_OK, ZVSound_GetPlayingState(h, &state));
    EXPECT_EQ(2, state);
    // The fade and the emitter settings reach a paused sound and must be accepted in that state
    // too.
    EXPECT_EQ(ZV_OK, ZVSound_FadeVolume(h, 0.0f, 0.5, 1));
    EXPECT_EQ(ZV_OK, ZVSound_SetEmitterPositionXYZ(h, 1, 2, 3));
    EXPECT_EQ(ZV_OK, ZVSound_SetEmitterVelocityXYZ(h, 0, 0, 1));
    EXPECT_EQ(ZV_OK, ZVSound_SetEmitterMaxDistance(h, 10));
    EXPECT_EQ(ZV_OK, ZVSound_Stop(h));
    EXPECT_EQ(ZV_OK, ZVObject_Release(h));

    // 400 frames last only 0.05 s, so a sound may be over before its stop is called. The stops
    // must return ZV_OK either way, which keeps the test independent of timing.
    const std::vector<uint8_t> wave = Wave(400);
    const int size = static_cast<int>(wave.size());
    EXPECT_EQ(ZV_OK, ZVGameAudio_PlayBGMMem(wave.data(), size, 0.5f, 1.0f, 1.0));
    EXPECT_EQ(ZV_OK, ZVGameAudio_SetBGMVolume(0.2f, 0.5));
    EXPECT_EQ(ZV_OK, ZVGameAudio_PlayBGSMem(wave.data(), size, 0.5f, 1.0f, 0.0));
    EXPECT_EQ(ZV_OK, ZVGameAudio_SetBGSVolume(0.2f, 0.0));
    EXPECT_EQ(ZV_OK, ZVGameAudio_PlayMEMem(wave.data(), size, 1.0f, 1.0f));
    EXPECT_EQ(ZV_OK, ZVGameAudio_PlaySEMem(wave.data(), size, 1.0f, 1.0f));
    EXPECT_EQ(ZV_OK, ZVGameAudio_PlaySE3DMemXYZ(wave.data(), size, 1, 0, 0, 5, 1.0f, 1.0f));
    EXPECT_EQ(ZV_OK, ZVGameAudio_StopSE());
    EXPECT_EQ(ZV_OK, ZVGameAudio_StopME());
    EXPECT_EQ(ZV_OK, ZVGameAudio_StopBGS(0.0));
    EXPECT_EQ(ZV_OK, ZVGameAudio_StopBGM(0.0));
    // The game-audio sounds read the caller's memory until they end: the
    // engine ends before this buffer goes.
    ZVEngine_Terminate();
}

// The listener has no getters among these calls, so its settings are only checked for being
// accepted. The second half checks that a sound carries the binding data that were set when it was
// made.
TEST_F(AudioExportTest, ListenerAndBindingData)
{
    EXPECT_EQ(ZV_OK, ZVSoundListener_SetPositionXYZ(1, 2, 3));
    EXPECT_EQ(ZV_OK, ZVSoundListener_SetDirectionXYZ(0, 0, 1));
    EXPECT_EQ(ZV_OK, ZVSoundListener_SetUpDirectionXYZ(0, 1, 0));
    EXPECT_EQ(ZV_OK, ZVSoundListener_SetVelocityXYZ(0, 0, 0));

    // Only the address counts: being static, it is unique and stays good for as long as a sound
    // might refer to it.
    static int marker;
    // Has to come before the sound is made, as the call takes no handle and so cannot be aimed at
    // an existing sound.
    ZVSound_SetBindingTypeInfo(&marker);
    const ZVHandle h = MemorySound();
    EXPECT_EQ(&marker, ZVObject_GetBindingTypeData(h));
    // Cleared again so that sounds made later do not get this test's address.
    ZVSound_SetBindingTypeInfo(nullptr);
    EXPECT_EQ(ZV_OK, ZVObject_Release(h));
}

}  // namespace
