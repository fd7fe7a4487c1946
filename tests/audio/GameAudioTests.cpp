/*
 * Checks how the game's music, background sound, music effect and sound effect channels work on
 * one another: crossfades, music that gives way to an effect and comes back, and the list that
 * holds sounds until they have ended. Tests start sounds through GameAudio(), step the clock, and
 * compare volumes, states and the fake voices' records with what the elapsed time should give. A
 * pass is 10 ms, so durations turn into pass counts, and most checks leave a few passes of slack
 * for state changes that are seen only at a later pass.
 */
#include "VoiceFixture.h"

#include "Audio/GameAudioImpl.h"

#include <cmath>

using namespace zv;
using namespace zv::detail;
using namespace audiotest;

namespace {

// One frame a millisecond, so a pass plays ten frames at pitch 1 and played positions read as
// milliseconds.
constexpr uint32_t Rate = 1000;

class GameAudioTest : public VoiceFixture
{
protected:
    // A sound of the given length in seconds; its player exists.
    RefPtr<Sound> Track(double seconds)
    {
        // The samples hold their own frame index, so a test can tell from the output where playing
        // began. The length is cut to whole frames: 0.3 s gives 300.
        return SoundOf(IndexedWave(1, Rate, static_cast<uint32_t>(seconds * Rate)), SoundPlayingMode::OnMemory);
    }

    // Passes until the predicate holds; the count, or -1 after maxPasses.
    template <typename Predicate>
    int PassesUntil(Predicate&& predicate, int maxPasses)
    {
        // The predicate is first tried after one pass, so a success is never 0. A timeout gives
        // -1, which falls outside the ranges the callers check.
        for (int i = 1; i <= maxPasses; ++i) {
            mClock.RunPasses(1);
            if (predicate()) {
                return i;
            }
        }
        return -1;
    }

    static bool Reads(const RefPtr<Sound>& sound, SoundPlayingState state)
    {
        return sound->GetPlayingState() == state;
    }
};

TEST_F(GameAudioTest, ReplacingMusicWithAFadeCrossesOverAndReleasesTheOld)
{
    RefPtr<Sound> first = Track(5.0);
    RefPtr<Sound> second = Track(5.0);
    GameAudio().PlayBGMFromSound(first.Get(), 0.8f, 1.0f, 0.0);
    mClock.RunPasses(10);
    ASSERT_TRUE(Reads(first, SoundPlayingState::Playing));

    GameAudio().PlayBGMFromSound(second.Get(), 0.6f, 1.0f, 2.0);
    EXPECT_EQ(GameAudio().GetBGM(), second.Get());
    EXPECT_FLOAT_EQ(second->GetVolume(), 0.0f) << "the new music starts silent";
    // Half of the 2 s fade: the new music is at half of 0.6 and the old at half of 0.8. The old
    // one stays on the release list while it fades.
    mClock.RunPasses(100);
    EXPECT_NEAR(second->GetVolume(), 0.3f, 0.02f);
    EXPECT_NEAR(first->GetVolume(), 0.4f, 0.02f);
    EXPECT_EQ(GameAudio().GetReleaseListCount(), 1u);

    // 203 passes in all, three more than the fade needs, so that the old music can also be stopped
    // and released.
    mClock.RunPasses(103);
    EXPECT_FLOAT_EQ(second->GetVolume(), 0.6f);
    EXPECT_TRUE(Reads(second, SoundPlayingState::Playing));
    EXPECT_TRUE(Reads(first, SoundPlayingState::Stopped));
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.8f) << "the old music gets its volume back";
    EXPECT_EQ(GameAudio().GetReleaseListCount(), 0u);
}

TEST_F(GameAudioTest, AMusicEffectWaitsForTheMusicToPauseAndHandsBack)
{
    RefPtr<Sound> music = Track(10.0);
    RefPtr<Sound> effect = Track(0.3);
    GameAudio().PlayBGMFromSound(music.Get(), 0.8f, 1.0f, 0.0);
    mClock.RunPasses(30);
    GameAudio().PlayMEFromSound(effect.Get(), 1.0f, 1.0f);
    mClock.RunPasses(1);
    EXPECT_TRUE(Reads(effect, SoundPlayingState::Stopped)) << "not started while the music fades out";

    const int paused = PassesUntil([&] { return Reads(music, SoundPlayingState::Paused); }, 100);
    EXPECT_NEAR(paused, 50, 3) << "0.5 s to fade out";
    // Noted while the music is paused, to show below that it neither goes on during the effect nor
    // starts again from 0.
    const uint64_t pausedAt = music->GetPlayedSamples();
    const int started = PassesUntil([&] { return Reads(effect, SoundPlayingState::Playing); }, 10);
    EXPECT_GE(started, 1);
    EXPECT_LE(started, 3) << "the effect starts at the pass after the music reads Paused";

    const int resumed = PassesUntil([&] { return Reads(music, SoundPlayingState::Playing); }, 100);
    EXPECT_NEAR(resumed, 30, 4) << "the music comes back when the 0.3 s effect has ended";
    EXPECT_EQ(GameAudio().GetME(), nullptr);
    // 40 frames are 40 ms, or four passes, for what the music may play before the loop above sees
    // it resumed.
    EXPECT_LE(music->GetPlayedSamples(), pausedAt + 40) << "it continues from where it paused";
    EXPECT_GE(music->GetPlayedSamples(), pausedAt);
    mClock.RunPasses(50);
    EXPECT_NEAR(music->GetVolume(), 0.4f, 0.03f) << "fading back over 1 s";
    // 102 passes after the resume was seen, just past the end of the 1 s fade, so the volume must
    // be exact again.
    mClock.RunPasses(52);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.8f);
}

TEST_F(GameAudioTest, AMusicEffectWithoutMusicStartsAtOnceAndIsReleasedAfterItsEnd)
{
    RefPtr<Sound> effect = Track(0.2);
    GameAudio().PlayMEFromSound(effect.Get(), 1.0f, 1.0f);
    mClock.RunPasses(1);
    EXPECT_TRUE(Reads(effect, SoundPlayingState::Playing));
    const int released = PassesUntil([&] { return GameAudio().GetME() == nullptr; }, 100);
    // 0.2 s are 20 passes; the slack covers the pass already run and the later one at which the
    // ended effect is dropped.
    EXPECT_NEAR(released, 21, 3);
}

TEST_F(GameAudioTest, StoppingTheEffectBringsTheMusicBack)
{
    struct Case
    {
        const char* name;
        int passesBeforeStop;
    };
    // The music takes about 50 passes to fade out. After 20 it still plays and the effect has not
    // begun; after 70 the music is paused and the 5 s effect is running.
    const Case cases[] = {
        {"while the music fades out", 20},
        {"while the effect plays", 70},
    };
    for (const Case& c : cases) {
        RefPtr<Sound> music = Track(10.0);
        RefPtr<Sound> effect = Track(5.0);
        GameAudio().PlayBGMFromSound(music.Get(), 0.8f, 1.0f, 0.0);
        mClock.RunPasses(5);
        GameAudio().PlayMEFromSound(effect.Get(), 1.0f, 1.0f);
        mClock.RunPasses(c.passesBeforeStop);
        GameAudio().StopME();
        // The channel is empty as soon as StopME returns, before another pass has run.
        EXPECT_EQ(GameAudio().GetME(), nullptr) << c.name;
        // Long enough for the 1 s fade back to full volume in either case.
        mClock.RunPasses(110);
        EXPECT_TRUE(Reads(music, SoundPlayingState::Playing)) << c.name;
        EXPECT_FLOAT_EQ(music->GetVolume(), 0.8f) << c.name;
        EXPECT_TRUE(Reads(effect, SoundPlayingState::Stopped)) << c.name;
        // Empties the music channel so that the next case does not start with a crossfade.
        GameAudio().StopBGM(0.0);
        mClock.RunPasses(1);
    }
}

TEST_F(GameAudioTest, StopSEStopsOnlyTheSoundEffects)
{
    RefPtr<Sound> background = Track(10.0);
    RefPtr<Sound> effect = Track(10.0);
    RefPtr<Sound> source = Track(10.0);
    GameAudio().PlayBGSFromSound(background.Get(), 1.0f, 1.0f, 0.0);
    GameAudio().PlayMEFromSound(effect.Get(), 1.0f, 1.0f);
    GameAudio().PlaySEFromSound(source.Get(), 1.0f, 1.0f);
    GameAudio().PlaySEFromSound(source.Get(), 1.0f, 1.0f);
    mClock.RunPasses(5);
    // Playing one source twice gives two entries, since each play makes a sound of its own. The
    // background sound and the music effect are held by their channels and do not count here.
    EXPECT_EQ(GameAudio().GetReleaseListCount(), 2u);
    GameAudio().StopSE();
    mClock.RunPasses(3);
    EXPECT_EQ(GameAudio().GetReleaseListCount(), 0u);
    EXPECT_TRUE(Reads(background, SoundPlayingState::Playing));
    EXPECT_TRUE(Reads(effect, SoundPlayingState::Playing));
    EXPECT_TRUE(Reads(source, SoundPlayingState::Stopped)) << "the source itself was never played";
}

TEST_F(GameAudioTest, BGMVolumeWithoutMusicIsNotKept)
{
    GameAudio().SetBGMVolume(0.9f, 0.0);
    RefPtr<Sound> music = Track(3.0);
    GameAudio().PlayBGMFromSound(music.Get(), 0.3f, 1.0f, 0.0);
    mClock.RunPasses(2);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.3f);
    ASSERT_GE(mFactory.log.VoiceCount(), 1u);
    // The voice is checked as well as the sound, so a volume left over from the empty channel
    // would show at either level.
    EXPECT_FLOAT_EQ(mFactory.log.Voice(mFactory.log.VoiceCount() - 1)->volume, 0.3f);
}

TEST_F(GameAudioTest, AnEffectFromALoopingSoundPlaysTheSharedDataOnce)
{
    // The source is set to loop and stream, and the effect must take on neither: it has to end by
    // itself and play the data already in memory.
    RefPtr<Sound> source = Track(0.5);
    source->SetLoopEnabled(true);
    source->SetPlayingMode(SoundPlayingMode::Streaming);
    // Taken before the effect starts, so it is the index of the voice the effect will get.
    const size_t voiceIndex = mFactory.log.VoiceCount();
    GameAudio().PlaySEFromSound(source.Get(), 0.4f, 1.5f);
    const int ended = PassesUntil([&] { return GameAudio().GetReleaseListCount() == 0; }, 200);
    // 0.5 s at 1.5 times the speed is 0.33 s, about 33 passes, plus a few to start and to be
    // released.
    EXPECT_NEAR(ended, 35, 4) << "0.5 s at pitch 1.5";
    std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(voiceIndex);
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->volume, 0.4f);
    EXPECT_FLOAT_EQ(voice->frequencyRatio, 1.5f);
    // 500 mono frames of 2 bytes. The pitch changes how fast they are played, not how many there
    // are.
    EXPECT_EQ(voice->output.size(), 1000u) << "once, whole";
}

TEST_F(GameAudioTest, AnEffectFromA3DSoundTakesOverItsPositionAndDistance)
{
    RefPtr<Sound> source = Track(0.5);
    source->Set3DEnabled(true);
    source->SetEmitterPosition(Vector3(4.0f, 0.0f, -2.0f));
    source->SetEmitterMaxDistance(25.0f);
    GameAudio().PlaySEFromSound(source.Get(), 1.0f, 1.0f);
    mClock.RunPasses(3);
    // The fake engine fills these lists under the same mutex. It is taken only after the passes
    // have run: a pass that calculates 3D would wait for it, and so would the log's own Voice and
    // VoiceCount.
    std::lock_guard<std::mutex> lock(mFactory.log.mutex);
    ASSERT_FALSE(mFactory.log.curveDistanceScalers.empty()) << "the effect plays in 3D";
    EXPECT_FLOAT_EQ(mFactory.log.curveDistanceScalers.front(), 25.0f);
    EXPECT_FLOAT_EQ(mFactory.log.emitterPositions.front().X, 4.0f);
    EXPECT_FLOAT_EQ(mFactory.log.emitterPositions.front().Z, -2.0f);
}

TEST_F(GameAudioTest, MusicStartedDuringAnEffectWaitsPausedAndStartsAtItsEnd)
{
    RefPtr<Sound> effect = Track(0.3);
    GameAudio().PlayMEFromSound(effect.Get(), 1.0f, 1.0f);
    mClock.RunPasses(2);
    RefPtr<Sound> music = Track(5.0);
    // No voice exists for music that is waiting, so this count is also the index of the voice it
    // gets later.
    const size_t voicesBefore = mFactory.log.VoiceCount();
    GameAudio().PlayBGMFromSound(music.Get(), 0.7f, 1.0f, 0.0);
    mClock.RunPasses(5);
    EXPECT_TRUE(Reads(music, SoundPlayingState::Paused));
    EXPECT_EQ(mFactory.log.VoiceCount(), voicesBefore) << "nothing plays it yet";
    const int started = PassesUntil([&] { return Reads(music, SoundPlayingState::Playing); }, 100);
    EXPECT_GT(started, 0);
    mClock.RunPasses(5);
    ASSERT_EQ(mFactory.log.VoiceCount(), voicesBefore + 1);
    const std::vector<uint16_t> heard = FrameIndices(mFactory.log.Voice(voicesBefore)->output);
    ASSERT_FALSE(heard.empty());
    // A first sample of 0 is frame 0: nothing was skipped while the music waited.
    EXPECT_EQ(heard.front(), 0u) << "from its beginning";
    EXPECT_EQ(GameAudio().GetME(), nullptr);
}

TEST_F(GameAudioTest, BadInputLeavesTheChannelsAsTheyWere)
{
    RefPtr<Sound> music = Track(3.0);
    GameAudio().PlayBGMFromSound(music.Get(), 0.5f, 1.0f, 0.0);
    EXPECT_THROW(GameAudio().PlayBGMFromSound(nullptr, 1.0f, 1.0f, 0.0), ArgumentException);
    EXPECT_THROW(GameAudio().PlayMEFromSound(nullptr, 1.0f, 1.0f), ArgumentException);
    EXPECT_THROW(GameAudio().PlaySEFromSound(nullptr, 1.0f, 1.0f), ArgumentException);
    // The missing file is found out before the current music is touched, as the check below shows.
    EXPECT_THROW(GameAudio().PlayBGM(PathName("no such music.wav"), 1.0f, 1.0f, 0.0), FileNotFoundException);
    EXPECT_EQ(GameAudio().GetBGM(), music.Get());
    GameAudio().StopBGM(0.0);
    // Without a fade the channel is empty at once, with no pass in between.
    EXPECT_EQ(GameAudio().GetBGM(), nullptr);
    // With nothing on the channels every stop does nothing.
    GameAudio().StopBGM(1.0);
    GameAudio().StopBGS(1.0);
    GameAudio().StopME();
    GameAudio().StopSE();
    GameAudio().SetBGSVolume(0.2f, 1.0);
    mClock.RunPasses(2);
}

}  // namespace
