/*
 * Drives the C API with random calls and judges each against a model of the handle table kept
 * beside it. Run repeats a round of Configure, StartUp, many RunOneCall and Terminate. MakeCall
 * picks a family of exports and describes the outcome in a Call, which RunOneCall then checks.
 * Handles given out enter the model through Issued and leave it through Forget or Terminate;
 * ReferenceCall compares its counts with the engine's. One generator supplies the random choices,
 * so adding, dropping or moving a draw changes the rest of the sequence for a given seed.
 */
#include "ArchiveWriter.h"
#include "UserWindow.h"
#include "WaveFixtures.h"
#include "ZarvecC.h"
#include "ZVManager.h"

#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

// A long random sequence of exported calls, the way a careless application
// makes them: every configuration setter before each start-up, start-ups
// that fail and are tried again, then calls of every family with live,
// released, never-issued, foreign and null handles, null and odd pointers,
// NaN and huge numbers, and results fed back. Every call must keep the
// frame's promises: a result code of the table, nothing written through an
// out-pointer on failure, no success on a handle that names no object, a
// negative result other than a null argument's recorded as the last error,
// new handles above every earlier one, counts as the calls made them.
//
// The sequence is seeded and reproducible: ZV_RANDOM_SEED chooses the seed
// (printed at the start), ZV_RANDOM_CALLS the calls per start-up.

namespace {

using zv::capi::ZVManager;

// Fixed, so that runs without ZV_RANDOM_SEED repeat the same calls.
constexpr unsigned DefaultSeed = 20240531u;
constexpr int DefaultCallsPerStart = 600;
// With 600 calls each, a default run makes 5 * 600 = 3000 calls.
constexpr int StartUps = 5;
// A 32-bit handle or int filled with this byte is negative, so it cannot pass for 0 or for an
// issued handle.
constexpr unsigned char Sentinel = 0xA5;

// An unset or empty variable gives the fallback. Text that does not start with a number gives 0,
// as strtoul does; as a call count, that leaves the start-ups with no calls between them.
unsigned ReadEnvironment(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

// A mono 16-bit WAVE of the given number of frames at 8 kHz.
std::vector<uint8_t> Wave(uint32_t frames)
{
    audiotest::WaveLayout layout;
    // The tone's length is in seconds: 200 frames / 8000 = 0.025.
    return audiotest::ToneWave(layout, 440.0, frames / 8000.0);
}

// An out-value filled with the sentinel before the call.
template <typename T>
struct Out
{
    // Fills the bytes directly, padding included, so T has to be a plain C type.
    Out() { std::memset(&value, Sentinel, sizeof(value)); }
    bool Untouched() const
    {
        // Compares bytes and not values: a partly written structure counts as touched, and a float
        // pattern needs no comparison of its own.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(value); ++i) {
            if (bytes[i] != Sentinel) {
                return false;
            }
        }
        return true;
    }
    T value;
};

// What one call did and what the checks need to know of it.
struct Call
{
    std::string name;
    // Starts as success, so a call whose export returns no result code passes the checks on the
    // code.
    ZVResult result = ZV_OK;
    // A null pointer or handle 0 among the arguments: -3 without a record.
    bool nullArgument = false;
    // A handle that names no object of any kind.
    bool deadHandle = false;
    // Whether the out-values are still the sentinel.
    bool outUntouched = true;
    // Without it outUntouched is not looked at.
    bool hasOut = false;
};

// Holds the model of the handle table, the fixtures on disk and the generator. mCounts, mReleased
// and the three family lists have to change together, which is what Issued, Forget and Terminate
// are for.
class RandomCallSequence
{
public:
    // Members are built in the order of their declaration, so the directory and the wave exist
    // before WriteFixtures uses them. mHighest starts from the manager's next handle, because
    // earlier tests in the process may have issued some.
    RandomCallSequence(unsigned seed, int callsPerStart)
        : mRandom(seed), mCallsPerStart(callsPerStart), mDirectory(MakeDirectory()), mWave(Wave(200)),
          mNotASound(64, 0x5A), mHighest(ZVManager::GetInstance().GetNextHandle() - 1)
    {
        WriteFixtures();
    }
    ~RandomCallSequence()
    {
        // Runs even when an assertion cut the sequence short. The engine ends before the directory
        // goes, since its archives and sounds come from there, and before mWindow is destroyed
        // with the other members.
        ZVEngine_Terminate();
        ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
        std::error_code error;
        // The overload with an error code does not throw when a file cannot be removed, which
        // matters in a destructor.
        std::filesystem::remove_all(mDirectory, error);
    }

    void Run()
    {
        // A fatal failure ends the rounds, including one raised while the fixtures were written.
        // The inner loop stops at a failure of either kind: the model may no longer match the
        // engine, and later reports would only follow from the first. Terminate still closes that
        // round.
        for (int start = 0; start < StartUps && !::testing::Test::HasFatalFailure(); ++start) {
            SCOPED_TRACE("start-up " + std::to_string(start));
            Configure();
            StartUp();
            for (int i = 0; i < mCallsPerStart && !::testing::Test::HasFailure(); ++i) {
                RunOneCall();
            }
            Terminate();
        }
    }

    int GetCallCount() const { return mCallCount; }

private:
    static std::filesystem::path MakeDirectory()
    {
        // The clock's count in the name keeps the directories of separate runs apart.
        const std::filesystem::path directory =
            std::filesystem::temp_directory_path() /
            ("zvrandom-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(directory);
        return directory;
    }

    std::string PathOf(const char* name) const { return (mDirectory / name).string(); }

    // Writes the good files and their faulty partners. missing.wav, missing.dat and none.png are
    // used by the calls but not written here, so those names lead to no file.
    void WriteFixtures()
    {
        zv::Bitmap bitmap(zv::Size(8, 8), zv::PixelFormat::R8G8B8A8);
        bitmap.Clear(zv::Color(10, 200, 30, 255));
        bitmap.Save(PathOf("image.png").c_str());
        WriteBytes(PathOf("sound.wav"), mWave);
        // Forty letters under an image's name: the file opens, but holds no picture.
        WriteBytes(PathOf("text.png"), std::vector<uint8_t>(40, 'x'));

        zvpack::ArchiveWriter writer;
        writer.AddEntry({'p', '.', 'w', 'a', 'v'}, mWave);
        writer.Write(PathOf("pack.dat"), "word");
        std::vector<uint8_t> damaged = writer.Build("word");
        // Flips one bit ten bytes before the end, so this archive differs from pack.dat in a
        // single byte and is opened with the same password.
        damaged[damaged.size() - 10] ^= 0x01;
        WriteBytes(PathOf("damaged.dat"), damaged);
    }

    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // Leaves this function only, not the constructor that is running; Run sees the fatal
        // failure and makes no start-up.
        ASSERT_NE(nullptr, file) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Gives 0 to count - 1. The count has to be at least 1, so callers check a list for being
    // empty first. The standard leaves the distribution's method to the library, so a seed repeats
    // its sequence only with the same standard library.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(mRandom); }
    // Chance(30) holds for the draws 0 to 29 out of 0 to 99.
    bool Chance(int percent) { return Pick(100) < percent; }
    template <typename T>
    T PickOf(std::initializer_list<T> values)
    {
        // A value listed twice comes up twice as often.
        return *(values.begin() + Pick(static_cast<int>(values.size())));
    }

    // Five of the ten are everyday values; the others are huge, not finite, or the smallest
    // denormal. So calls with ordinary numbers stay frequent among the odd ones.
    float AnyFloat()
    {
        return PickOf<float>({0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()});
    }

    // Every configuration function, each a few times and in a random order;
    // the record starts from its defaults, as after a fresh load. The last
    // call of each setter decides; in about a third of the start-ups one of
    // them gives a value the start-up must refuse.
    void Configure()
    {
        zv::detail::EngineSettings& settings = ZVManager::GetInstance().GetSettings();
        settings = zv::detail::EngineSettings();
        // The default device, or an unknown interface that makes the
        // graphics start fail.
        settings.graphicsAPI = Chance(8) ? zv::GraphicsAPI(7) : settings.graphicsAPI;
        // Each rendering type gets about half of the start-ups.
        settings.renderingType = Chance(50) ? zv::GraphicsRenderingType(zv::GraphicsRenderingType::Immediate)
                                            : zv::GraphicsRenderingType(zv::GraphicsRenderingType::Threaded);
        // The flag asks a setter for a value to be refused. Positions matter: the loop below knows
        // the archive setter by its index 1, so a new setter belongs at the end.
        const std::vector<std::function<void(bool)>> setters = {
            [](bool bad) { ZVConfig_SetEngineLogEnabled(bad ? static_cast<ZVBool>(2) : ZV_FALSE); },
            [this](bool bad) {
                if (!bad) {
                    ZVConfig_RegisterArchive(PathOf("pack.dat").c_str(), "word");
                    return;
                }
                // Four ways for an archive to be bad: no such file, damaged contents, null
                // arguments, and a good file with the wrong password.
                switch (Pick(4)) {
                case 0:
                    ZVConfig_RegisterArchive(PathOf("missing.dat").c_str(), "x");
                    break;
                case 1:
                    ZVConfig_RegisterArchive(PathOf("damaged.dat").c_str(), "word");
                    break;
                case 2:
                    ZVConfig_RegisterArchive(nullptr, nullptr);
                    break;
                default:
                    ZVConfig_RegisterArchive(PathOf("pack.dat").c_str(), "wrong");
                    break;
                }
            },
            [this](bool bad) { ZVConfig_SetFileAccessPriority(bad ? PickOf({-1, INT_MAX, 2}) : PickOf({0, 1})); },
            [this](bool bad) {
                // A handle that is no window, or the window of the
                // application's own, which the engine then draws into.
                ZVConfig_SetUserWindowHandle(bad ? 1 : Chance(25) ? mWindow.GetHandle() : 0);
            },
            [this](bool bad) {
                if (bad) {
                    // The second size is negative in each draw, so the pair stays bad even when
                    // the first is 32.
                    ZVConfig_SetSoundCacheSize(PickOf({-1, INT_MIN, 32}), PickOf({-1, INT_MIN}));
                } else {
                    ZVConfig_SetSoundCacheSize(PickOf({32, 0, 1, INT_MAX, 50000000}), PickOf({0, 1, 4096, INT_MAX}));
                }
            },
            [this](bool bad) { ZVConfig_SetDirectMusicMode(bad ? PickOf({4, -1, INT_MAX}) : 0); },
            [this](bool bad) {
                // The faults are the values that are not finite. -3 and 1e30 are odd too, but
                // count as good here.
                ZVConfig_SetDirectMusicReverbLevel(
                    bad ? PickOf<float>({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity()})
                        : PickOf<float>({0.75f, 0.0f, 1.0f, -3.0f, 1e30f}));
            },
        };
        const int count = static_cast<int>(setters.size());
        // With seven setters this makes fourteen calls in random order, some of them bad, whose
        // values the final pass below replaces.
        for (int i = 0; i < 2 * count; ++i) {
            const int which = Pick(count);
            // Archives add up: only the fault puts a bad one in the list.
            setters[static_cast<size_t>(which)](which != 1 && Chance(30));
        }
        // -1 matches no index, so the final pass then gives good values throughout.
        const int fault = Chance(35) ? Pick(count) : -1;
        // Calls each setter once more in list order. With fault at 4, say, the sound cache sizes
        // end up bad and the other last values are good, whatever the random calls left.
        for (int i = 0; i < count; ++i) {
            setters[static_cast<size_t>(i)](i == fault);
        }
        // Counts good and bad registrations alike, repeats included; StartUp prints it.
        mArchives = static_cast<int>(settings.archiveFileEntryList.GetCount());
    }

    // A full or audio-only start-up, and when it fails, the same again:
    // it fails again with the same code, and the frame reports it.
    void StartUp()
    {
        const bool full = Chance(70);
        // The choice is captured once, so the retry goes through the same export as the first
        // attempt.
        auto start = [full] { return full ? ZVEngine_Initialize() : ZVEngine_InitializeAudio(); };
        mFrames = 0;
        const ZVResult first = start();
        // The result codes run from ZV_ERR_COM, the lowest, up to ZV_OK. Which code a fault gives
        // is not checked; the first answer becomes the measure for the retry and the frame.
        EXPECT_LE(ZV_ERR_COM, first);
        EXPECT_GE(ZV_OK, first);
        mStarted = first == ZV_OK;
        // A failed start-up does not end the round: Run still makes its calls, now against an
        // engine that did not start.
        if (!mStarted) {
            EXPECT_EQ(first, ZVError_GetLastErrorCode());
            EXPECT_EQ(first, start()) << "a retry fails the same way";
            Out<ZVBool> goesOn;
            EXPECT_EQ(first, ZVEngine_UpdateFrame(&goesOn.value)) << "the frame reports the failed start-up";
            EXPECT_TRUE(goesOn.Untouched());
        } else {
            EXPECT_EQ(ZV_OK, start()) << "a second start-up of a started engine";
        }
        // Kept for the Engine_UpdateFrame case of MakeCall, which expects the same code from later
        // frames.
        mStartResult = first;
        std::printf("start-up %s with %d archives: %d\n", full ? "full" : "audio", mArchives, first);
    }

    void Terminate()
    {
        ZVEngine_Terminate();
        // Termination ends the live handles whatever their counts, so they all move to the
        // released ones. mReleased and mHighest are not reset: old handles have to stay dead, and
        // numbers have to go on rising, across start-ups.
        for (auto& [handle, count] : mCounts) {
            (void)count;
            mReleased.insert(handle);
        }
        mCounts.clear();
        mSounds.clear();
        mTextures.clear();
        mSprites.clear();
        // Handle 0 would be a null argument and not a late release.
        if (mHighest > 0) {
            EXPECT_EQ(ZV_OK, ZVObject_Release(mHighest)) << "a release after termination does nothing";
        }
    }

    // A handle to call with: live ones most often, then released, never
    // issued, outside the table, 0.
    ZVHandle AnyHandle(const std::vector<ZVHandle>& live, bool* dead)
    {
        *dead = false;
        // One draw decides against rising limits: below 60 the wanted family, to 74 any live
        // handle, to 84 a released one, and the rest odd numbers. An empty list passes the draw on
        // to the next step: 30 with no live sound takes a live handle of another family, and with
        // none live at all a released one.
        const int kind = Pick(100);
        if (kind < 60 && !live.empty()) {
            return live[static_cast<size_t>(Pick(static_cast<int>(live.size())))];
        }
        // May be a handle of the wrong kind, such as a texture given to a sound export. It names
        // an object, so dead stays false: success is not ruled out, but a failure has to leave its
        // record.
        if (kind < 75 && !mCounts.empty()) {
            auto it = mCounts.begin();
            std::advance(it, Pick(static_cast<int>(mCounts.size())));
            return it->first;
        }
        *dead = true;
        if (kind < 85 && !mReleased.empty()) {
            auto it = mReleased.begin();
            std::advance(it, Pick(static_cast<int>(mReleased.size())));
            return *it;
        }
        // mHighest + 1 is the closest miss, the number just above the last one issued. The 0
        // counts as dead too, and the callers treat it as a null argument as well.
        return PickOf<ZVHandle>({0, -1, INT_MIN, mHighest + 1, mHighest + 1000, INT_MAX, 1 << 24});
    }

    // Has to be called for each handle an export gives out. One left unregistered would make later
    // calls look wrong, since its count and its place in the order would be unknown.
    void Issued(ZVHandle handle, std::vector<ZVHandle>& family, const std::string& name)
    {
        EXPECT_GT(handle, mHighest) << name << ": handles are issued in order, never twice";
        // Keeps the mark from moving back when the check above has failed.
        mHighest = std::max(mHighest, handle);
        // The creating call leaves the application with one reference.
        mCounts[handle] = 1;
        family.push_back(handle);
    }

    void Forget(ZVHandle handle)
    {
        mCounts.erase(handle);
        mReleased.insert(handle);
        // The caller knows only the handle and not its kind, so all three lists are searched;
        // where it is absent, nothing is erased.
        for (std::vector<ZVHandle>* family : {&mSounds, &mTextures, &mSprites}) {
            family->erase(std::remove(family->begin(), family->end(), handle), family->end());
        }
    }

    // Plants a known error, makes one random call and judges the outcome. The order matters: the
    // marker has to be the last error when MakeCall begins, or an old record could pass for the
    // new call's.
    void RunOneCall()
    {
        ++mCallCount;
        // A marker failure whose text no other call gives: a failing call
        // that records itself replaces it.
        int ignored = 0;
        // Call 1 asks for handle -1000001, call 2 for -1000002. The number is unique in the run,
        // and AnyHandle does not draw it, so its text points to this marker alone.
        const int markerNumber = -(1000000 + mCallCount);
        ASSERT_EQ(ZV_ERR_OUT_OF_RANGE, ZVObject_GetRefCount(markerNumber, &ignored));
        const std::string marker = "handle " + std::to_string(markerNumber);

        Call call = MakeCall();
        SCOPED_TRACE("call " + std::to_string(mCallCount) + ": " + call.name);
        EXPECT_LE(ZV_ERR_COM, call.result);
        EXPECT_GE(ZV_OK, call.result);
        if (call.result == ZV_OK) {
            EXPECT_FALSE(call.deadHandle) << "success on a handle that names no object";
        } else {
            // Applies to null arguments too: they are excused from leaving a record, not from
            // leaving the out-value alone.
            if (call.hasOut) {
                EXPECT_TRUE(call.outUntouched) << "an out-value written on failure";
            }
            // A call may have a null and a dead handle at once. Either refusal is then accepted,
            // so no record is asked for.
            if (!call.nullArgument) {
                EXPECT_EQ(call.result, ZVError_GetLastErrorCode()) << "the failure is the last error";
                const char* message = nullptr;
                ZVError_GetLastErrorMessage(&message);
                ASSERT_NE(nullptr, message);
                EXPECT_EQ(nullptr, std::strstr(message, marker.c_str())) << "the failure left no record of its own";
            }
        }
    }

    template <typename T, typename Function>
    Call Query(const std::string& name, ZVHandle handle, bool dead, Function&& function)
    {
        // Runs an export that takes a handle and an out-pointer. One call in twenty gets a null
        // out-pointer, which counts as a null argument just as handle 0 does.
        Call call;
        call.name = name;
        call.hasOut = true;
        call.deadHandle = dead;
        call.nullArgument = handle == 0;
        Out<T> out;
        const bool nullOut = Chance(5);
        call.nullArgument = call.nullArgument || nullOut;
        call.result = function(handle, nullOut ? nullptr : &out.value);
        call.outUntouched = out.Untouched();
        return call;
    }

    template <typename Function>
    Call Method(const std::string& name, ZVHandle handle, bool dead, Function&& function)
    {
        // For exports without an out-value: hasOut stays false and the sentinel check is skipped.
        Call call;
        call.name = name;
        call.deadHandle = dead;
        call.nullArgument = handle == 0;
        call.result = function(handle);
        return call;
    }

    template <typename Function>
    Call Creation(const std::string& name, std::vector<ZVHandle>& family, bool nullData, Function&& function)
    {
        // Runs an export that gives out a new handle. nullData tells it that the caller's function
        // passes a null source, which cannot be seen from here.
        Call call;
        call.name = name;
        call.hasOut = true;
        const bool nullOut = Chance(5);
        call.nullArgument = nullOut || nullData;
        Out<ZVHandle> out;
        call.result = function(nullOut ? nullptr : &out.value);
        call.outUntouched = out.Untouched();
        // Success with a null out-pointer would bring the untouched sentinel here, a negative
        // number, and fail the order check in Issued.
        if (call.result == ZV_OK) {
            Issued(out.value, family, name);
        }
        return call;
    }

    // Makes one call and reports it. Cases 0 to 22 are written out and 23 falls to the default, so
    // a new case needs a higher count in Pick.
    Call MakeCall()
    {
        bool dead = false;
        switch (Pick(24)) {
        case 0: {
            const bool nullData = Chance(5);
            // The wrong sizes are smaller than the buffer, so the export is not invited to read
            // past its end.
            const int size = Chance(90) ? static_cast<int>(mWave.size()) : PickOf({0, -1, INT_MIN, 3});
            const bool garbage = Chance(10);
            const void* data = nullData ? nullptr : garbage ? mNotASound.data() : mWave.data();
            // The garbage keeps its own length of 64, as the wave's would run past its end.
            const int usedSize = garbage ? static_cast<int>(mNotASound.size()) : size;
            return Creation("Sound_CreateMem", mSounds, nullData,
                            [&](ZVHandle* out) { return ZVSound_CreateMem(data, usedSize, out); });
        }
        case 1: {
            // No directory named pack is written, so the third path can be served only from the
            // archive.
            const std::string path = PickOf<std::string>(
                {PathOf("sound.wav"), PathOf("missing.wav"), (mDirectory / "pack" / "p.wav").string()});
            const bool nullPath = Chance(5);
            return Creation("Sound_Create", mSounds, nullPath,
                            [&](ZVHandle* out) { return ZVSound_Create(nullPath ? nullptr : path.c_str(), out); });
        }
        case 2: {
            // Width and height are drawn separately, so 16 can meet INT_MAX, and 40000 can meet
            // 20000.
            const int width = PickOf({1, 16, 64, 300, 0, -5, INT_MAX, 40000});
            const int height = PickOf({1, 16, 64, 300, 0, -5, INT_MAX, 20000});
            const auto format = static_cast<ZVTextureFormat>(PickOf({1, 1, 3, 5, 9, 0, 42}));
            return Creation("Texture2D_Create", mTextures, false, [&](ZVHandle* out) {
                return ZVTexture2D_Create(width, height, format, static_cast<ZVBool>(Pick(2)), out);
            });
        }
        case 3: {
            const std::string path = PickOf<std::string>({PathOf("image.png"), PathOf("text.png"), PathOf("none.png")});
            return Creation("Texture2D_CreateFromFile", mTextures, false,
                            [&](ZVHandle* out) { return ZVTexture2D_CreateFromFile(path.c_str(), out); });
        }
        case 4: {
            // A texture of 0 asks for a sprite without one. It is not marked as a null argument,
            // so a refusal would have to leave a record.
            const ZVHandle texture = Chance(30) ? 0 : AnyHandle(mTextures, &dead);
            if (texture != 0 && dead) {
                Call call = Creation("Sprite2D_CreateFromTexture(dead)", mSprites, false, [&](ZVHandle* out) {
                    return ZVSprite2D_CreateFromTexture(texture, out);
                });
                // Creation does not know about the input handle, so the mark is set afterwards;
                // RunOneCall then rejects a success.
                call.deadHandle = true;
                return call;
            }
            return Creation("Sprite2D_CreateFromTexture", mSprites, false,
                            [&](ZVHandle* out) { return ZVSprite2D_CreateFromTexture(texture, out); });
        }
        case 5: {
            const ZVHandle h = AnyHandle(mSounds, &dead);
            // No result is expected for a given number: the setter may take it or refuse it, as
            // long as it keeps the general rules.
            const float value = AnyFloat();
            return Method("Sound_SetVolume/Pitch/Distance", h, dead, [&](ZVHandle handle) {
                switch (Pick(3)) {
                case 0:
                    return ZVSound_SetVolume(handle, value);
                case 1:
                    return ZVSound_SetPitch(handle, value);
                default:
                    return ZVSound_SetEmitterMaxDistance(handle, value);
                }
            });
        }
        case 6: {
            const ZVHandle h = AnyHandle(mSounds, &dead);
            // 10 + 50 stays well inside the 200 frames of the wave, while 10 + INT_MAX does not
            // fit an int.
            const int begin = PickOf({0, 10, -1, INT_MAX, INT_MIN});
            const int length = PickOf({0, 50, -1, INT_MAX});
            return Method("Sound_SetLoopRange", h, dead,
                          [&](ZVHandle handle) { return ZVSound_SetLoopRange(handle, begin, length); });
        }
        case 7: {
            const ZVHandle h = AnyHandle(mSounds, &dead);
            const int which = Pick(5);
            // Drawn even when the call is not SetPlayingMode, so the number of draws is the same
            // for all five.
            const int mode = PickOf({0, 1, 2, 3, -1, 99});
            return Method("Sound_Play/Stop/Pause/Resume/Mode", h, dead, [&](ZVHandle handle) {
                switch (which) {
                case 0:
                    return ZVSound_Play(handle);
                case 1:
                    return ZVSound_Stop(handle);
                case 2:
                    return ZVSound_Pause(handle);
                case 3:
                    return ZVSound_Resume(handle);
                default:
                    return ZVSound_SetPlayingMode(handle, mode);
                }
            });
        }
        case 8: {
            const ZVHandle h = AnyHandle(mSounds, &dead);
            const float target = AnyFloat();
            // Volume, time and behaviour are drawn apart, so a good fade time can meet a NaN
            // volume and the other way round.
            const double time = PickOf<double>({0.0, 0.5, -1.0, 1e300, std::numeric_limits<double>::quiet_NaN()});
            const int behavior = PickOf({0, 1, 2, 3, 4, -1, 77});
            return Method("Sound_FadeVolume", h, dead,
                          [&](ZVHandle handle) { return ZVSound_FadeVolume(handle, target, time, behavior); });
        }
        case 9: {
            const ZVHandle h = AnyHandle(mSounds, &dead);
            switch (Pick(6)) {
            case 0:
                // These exports already have the shape Query calls, a handle and then an
                // out-pointer, so they are passed without a lambda.
                return Query<float>("Sound_GetVolume", h, dead, ZVSound_GetVolume);
            case 1:
                return Query<ZVBool>("Sound_IsLoopEnabled", h, dead, ZVSound_IsLoopEnabled);
            case 2:
                return Query<int>("Sound_GetPlayingState", h, dead, ZVSound_GetPlayingState);
            case 3:
                return Query<int64_t>("Sound_GetTotalSamples", h, dead, ZVSound_GetTotalSamples);
            case 4:
                return Query<int64_t>("Sound_GetPlayedSamples", h, dead, ZVSound_GetPlayedSamples);
            default:
                return Query<int>("Sound_GetSamplingRate", h, dead, ZVSound_GetSamplingRate);
            }
        }
        case 10: {
            const ZVHandle h = AnyHandle(mSounds, &dead);
            const ZVVector3 v = {AnyFloat(), AnyFloat(), AnyFloat()};
            const bool nullVector = Chance(5);
            Call call = Method("Sound_SetEmitterPosition/Velocity/3D", h, dead, [&](ZVHandle handle) {
                switch (Pick(3)) {
                case 0:
                    return ZVSound_SetEmitterPosition(handle, nullVector ? nullptr : &v);
                case 1:
                    return ZVSound_SetEmitterVelocity(handle, nullVector ? nullptr : &v);
                default:
                    return ZVSound_Set3DEnabled(handle, static_cast<ZVBool>(Pick(3)));
                }
            });
            // Method knows only about the handle; the null vector has to be added here.
            call.nullArgument = call.nullArgument || nullVector;
            return call;
        }
        case 11: {
            const ZVHandle h = AnyHandle(mTextures, &dead);
            return Query<ZVSize>("Texture_GetSize", h, dead, ZVTexture_GetSize);
        }
        case 12: {
            // Sprites serve as the scene nodes of this sequence, so the SceneNode exports are
            // tried with their handles.
            const ZVHandle h = AnyHandle(mSprites, &dead);
            const ZVVector3 v = {AnyFloat(), AnyFloat(), 0.0f};
            switch (Pick(4)) {
            case 0:
                return Method("SceneNode_SetPosition", h, dead,
                              [&](ZVHandle handle) { return ZVSceneNode_SetPosition(handle, &v); });
            case 1:
                return Method("SceneNode_SetVisible", h, dead,
                              [&](ZVHandle handle) { return ZVSceneNode_SetVisible(handle, ZV_FALSE); });
            case 2:
                return Query<ZVVector3>("SceneNode_GetPosition", h, dead, ZVSceneNode_GetPosition);
            default:
                return Query<ZVBool>("SceneNode_IsVisible", h, dead, ZVSceneNode_IsVisible);
            }
        }
        case 13: {
            const ZVHandle sprite = AnyHandle(mSprites, &dead);
            bool textureDead = false;
            const ZVHandle texture = Chance(20) ? 0 : AnyHandle(mTextures, &textureDead);
            if (Chance(50)) {
                // Query keeps its out-value to itself, so the lambda copies the handle out for the
                // check below. It stays the sentinel when the call failed or got a null
                // out-pointer.
                Out<ZVHandle> handed;
                Call call = Query<ZVHandle>("Sprite_GetTexture", sprite, dead, [&](ZVHandle handle, ZVHandle* out) {
                    const ZVResult result = ZVSprite_GetTexture(handle, out);
                    if (result == ZV_OK && out != nullptr) {
                        handed.value = *out;
                    }
                    return result;
                });
                // A texture whose handle was released comes back under a new
                // one.
                if (call.result == ZV_OK && !handed.Untouched() && handed.value != 0 &&
                    mCounts.count(handed.value) == 0) {
                    // A handle already in mCounts is left as it is: the getter is taken to add no
                    // reference, and a later Object_GetRefCount would show it if it did.
                    Issued(handed.value, mTextures, call.name);
                }
                return call;
            }
            Call call = Method("Sprite_SetTexture", sprite, dead,
                               [&](ZVHandle handle) { return ZVSprite_SetTexture(handle, texture); });
            // A live sprite does not help when the texture is dead. Texture 0 is left out, as it
            // stands for no texture.
            call.deadHandle = call.deadHandle || (texture != 0 && textureDead);
            return call;
        }
        case 14:
        case 15:
            // Two of the 24 cases lead here, so reference calls come up twice as often as a single
            // case.
            return ReferenceCall();
        case 16: {
            const ZVHandle h = AnyHandle(Chance(50) ? mSounds : mTextures, &dead);
            Call call;
            call.name = "Object_UserData";
            // From 1 to 1000 and so not 0, which is the answer for a handle that names no object.
            const intptr_t value = static_cast<intptr_t>(Pick(1000) + 1);
            ZVObject_SetUserData(h, value);
            const intptr_t read = ZVObject_GetUserData(h);
            if (!dead && mCounts.count(h) != 0) {
                EXPECT_EQ(value, read) << "user data of a live handle";
            } else {
                EXPECT_EQ(0, read) << "user data of a handle that names no object";
                EXPECT_EQ(nullptr, ZVObject_GetInternalObject(h));
            }
            // The result stays ZV_OK because the setter's and getter's answers are checked above.
            // The dead mark is not passed on either, or RunOneCall would take that ZV_OK for a
            // success on a dead handle.
            return call;
        }
        case 17: {
            const std::vector<uint8_t>& bytes = Chance(90) ? mWave : mNotASound;
            // Taken from the chosen buffer, so a positive size matches the bytes behind it.
            const int size = Chance(90) ? static_cast<int>(bytes.size()) : PickOf({0, -3});
            const bool nullData = Chance(5);
            const void* data = nullData ? nullptr : bytes.data();
            Call call;
            call.nullArgument = nullData;
            switch (Pick(5)) {
            case 0:
                call.name = "GameAudio_PlayBGMMem";
                call.result = ZVGameAudio_PlayBGMMem(data, size, AnyFloat(), AnyFloat(), 0.0);
                break;
            case 1:
                call.name = "GameAudio_PlaySEMem";
                call.result = ZVGameAudio_PlaySEMem(data, size, 1.0f, 1.0f);
                break;
            case 2:
                call.name = "GameAudio_PlayMEMem";
                call.result = ZVGameAudio_PlayMEMem(data, size, 1.0f, 1.0f);
                break;
            case 3:
                call.name = "GameAudio_StopBGM";
                // StopBGM gets no data, so a null drawn above must not excuse it from recording a
                // failure.
                call.nullArgument = false;
                call.result = ZVGameAudio_StopBGM(PickOf<double>({0.0, 1.0, -1.0}));
                break;
            default:
                call.name = "GameAudio_PlaySE3DMemXYZ";
                call.result = ZVGameAudio_PlaySE3DMemXYZ(data, size, AnyFloat(), 0, 0, AnyFloat(), 1, 1);
                break;
            }
            return call;
        }
        case 18: {
            Call call;
            call.name = "SoundListener_Set";
            const ZVVector3 v = {AnyFloat(), AnyFloat(), AnyFloat()};
            if (Chance(50)) {
                // The flag is drawn first and then decides the pointer, so the two cannot
                // disagree.
                call.nullArgument = Chance(10);
                call.result = ZVSoundListener_SetPosition(call.nullArgument ? nullptr : &v);
            } else {
                call.result = ZVSoundListener_SetVelocityXYZ(v.X, v.Y, v.Z);
            }
            return call;
        }
        case 19: {
            // Frames are paced to 60 a second: a few of them only.
            Call call;
            call.name = "Engine_UpdateFrame";
            call.hasOut = true;
            // Twelve frames at 60 a second take 0.2 seconds for each start-up. After that the case
            // asks IsEndRequested instead, which also has an out-value to check.
            if (mFrames >= 12) {
                Out<ZVBool> ended;
                call.name = "Engine_IsEndRequested";
                call.result = ZVEngine_IsEndRequested(&ended.value);
                call.outUntouched = ended.Untouched();
                return call;
            }
            ++mFrames;
            Out<ZVBool> goesOn;
            call.result = ZVEngine_UpdateFrame(&goesOn.value);
            call.outUntouched = goesOn.Untouched();
            // Reported with the code StartUp stored, so calls made in between must not change what
            // the frame says.
            if (!mStarted) {
                EXPECT_EQ(mStartResult, call.result) << "the failed start-up, reported again";
            }
            return call;
        }
        case 20: {
            Call call;
            call.name = "Math";
            call.hasOut = true;
            Out<ZVMatrix> matrix;
            ZVMatrix source;
            // Gives the source defined contents before the rotation, which may get NaN angles or
            // an unusual order. The results of these two calls are dropped; only the inverse is
            // judged.
            ZVMatrix_Identity(&source);
            ZVMatrix_Rotate(&source, AnyFloat(), AnyFloat(), AnyFloat(), PickOf({0, 1, 2, 7}));
            const bool nullIn = Chance(10);
            call.nullArgument = nullIn;
            call.result = ZVMatrix_Inverse(nullIn ? nullptr : &source, &matrix.value);
            call.outUntouched = matrix.Untouched();
            return call;
        }
        case 21: {
            Call call;
            call.name = "Internal_ConvertToUTF8String";
            const char* text = PickOf<const char*>({"", "abc", "\x82\xA0", "\xFF\xFE", nullptr});
            // A length within the text (the caller's own bound), or up to
            // the NUL. Bytes the system code page cannot read give null,
            // kept as the last error.
            const int longest = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
            // -1 means up to the NUL. For "abc" the other branch gives 0 to 3; the + 1 includes
            // the full length and keeps Pick's count at 1 for an empty or null text.
            const char* converted = ZVInternal_ConvertToUTF8String(text, Chance(50) ? -1 : Pick(longest + 1));
            int length = -1;
            // The converted text may be null, and the length still has to come back as 0 or more.
            // It starts at -1, so a length left unwritten fails the check.
            ZCSInternal_GetIntPtrStringLength(converted, &length);
            EXPECT_GE(length, 0);
            return call;
        }
        case 22: {
            Call call;
            call.name = "Texture2D_CreateEx";
            call.hasOut = true;
            Out<ZVHandle> out;
            const auto format = static_cast<ZVTextureFormat>(PickOf({1, 3, 0, -1, 10}));
            // The path and the out-pointer are not null here, so a failure has no excuse from
            // leaving its record.
            call.result = ZVTexture2D_CreateEx(PathOf("image.png").c_str(), format, ZV_FALSE, &out.value);
            call.outUntouched = out.Untouched();
            if (call.result == ZV_OK) {
                Issued(out.value, mTextures, call.name);
            }
            return call;
        }
        default: {
            Call call;
            call.name = "GameAudio_PlaySE";
            // Neither name belongs to a fixture, so the export has no sound to play.
            call.result = ZVGameAudio_PlaySE(PickOf<const char*>({"missing.wav", ""}), 1.0f, 1.0f);
            return call;
        }
        }
    }

    // AddRef, Release and the count, checked against the counts the calls
    // made.
    Call ReferenceCall()
    {
        bool dead = false;
        // Built from mCounts, so sounds, textures and sprites alike are candidates.
        std::vector<ZVHandle> live;
        for (const auto& [handle, count] : mCounts) {
            (void)count;
            live.push_back(handle);
        }
        const ZVHandle h = AnyHandle(live, &dead);
        Call call;
        call.nullArgument = h == 0;
        const bool known = mCounts.count(h) != 0;
        // A slot exists from 1 up to the highest handle issued, or up to the table's initial size
        // if that is larger. If InitialSlotCount were 64 and mHighest 10, handle 50 would be
        // inside and 64 outside. deadHandle is not set in this method, because success on an empty
        // slot is right here.
        const bool inTable = h > 0 && h <= std::max(mHighest, ZVManager::InitialSlotCount - 1);
        switch (Pick(3)) {
        case 0:
            call.name = "Object_AddRef";
            call.result = ZVObject_AddRef(h);
            if (call.result == ZV_OK && known) {
                ++mCounts[h];
            }
            break;
        case 1:
            call.name = "Object_Release";
            call.result = ZVObject_Release(h);
            // The order of the tests matters: the count goes down only after a successful release
            // of a known handle, and indexing the map with an unknown one would add it. From 2 the
            // handle stays live with 1; from 1 it reaches 0 and is forgotten.
            if (call.result == ZV_OK && known && --mCounts[h] == 0) {
                Forget(h);
            }
            break;
        default: {
            call.name = "Object_GetRefCount";
            call.hasOut = true;
            Out<int> count;
            call.result = ZVObject_GetRefCount(h, &count.value);
            call.outUntouched = count.Untouched();
            if (call.result == ZV_OK) {
                // An empty slot has to report 0, whether its handle was released or not yet
                // issued.
                EXPECT_EQ(known ? mCounts[h] : 0, count.value);
            }
            break;
        }
        }
        // These three answer 0 for a handle in the table whose slot is
        // empty, and change nothing.
        if (h != 0) {
            // Handle 0 is left out: it is a null argument, and RunOneCall checks its code against
            // the general range.
            EXPECT_EQ(inTable ? ZV_OK : ZV_ERR_OUT_OF_RANGE, call.result) << h;
        }
        return call;
    }

    // Its state is the position in the sequence, so the checks must not draw from it unless they
    // do so in each run.
    std::mt19937 mRandom;
    int mCallsPerStart;
    std::filesystem::path mDirectory;
    std::vector<uint8_t> mWave;
    std::vector<uint8_t> mNotASound;
    // Created with the object and destroyed after the destructor's body has ended the engine, so a
    // start-up that draws into it does not lose it.
    capitest::UserWindow mWindow{64, 48};
    std::map<ZVHandle, int> mCounts;  // live handles and their counts
    // Grows over the whole run, so handles from earlier start-ups are tried again in later ones.
    std::set<ZVHandle> mReleased;
    // Live handles by kind. Those in the three lists are also in mCounts, which holds the counts.
    std::vector<ZVHandle> mSounds;
    std::vector<ZVHandle> mTextures;
    std::vector<ZVHandle> mSprites;
    // The last handle issued, by this sequence or by anything before it.
    ZVHandle mHighest;
    bool mStarted = false;
    ZVResult mStartResult = ZV_OK;
    int mArchives = 0;
    // Frames run since the last start-up, against the limit of twelve.
    int mFrames = 0;
    int mCallCount = 0;
};

// Reads the seed and the length, then lets the sequence check itself. The object's destructor
// terminates the engine and restores the settings.
TEST(RandomCallSequence, EveryCallKeepsTheFramesPromises)
{
    const unsigned seed = ReadEnvironment("ZV_RANDOM_SEED", DefaultSeed);
    const int calls = static_cast<int>(ReadEnvironment("ZV_RANDOM_CALLS", DefaultCallsPerStart));
    // Printed before the first call, so the seed is known even if the process does not reach the
    // end.
    std::printf("random call sequence: seed %u (ZV_RANDOM_SEED), %d calls per start-up (ZV_RANDOM_CALLS)\n", seed,
                calls);
    RecordProperty("seed", static_cast<int>(seed));
    RandomCallSequence sequence(seed, calls);
    sequence.Run();
    std::printf("random call sequence: %d calls\n", sequence.GetCallCount());
}

}  // namespace
