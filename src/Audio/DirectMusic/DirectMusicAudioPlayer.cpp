/*
 * Plays one MIDI sound through a DirectMusic segment. While the manager's performance is not
 * ready, Play queues the player, and OnPerformanceReady later builds the segment and starts it;
 * otherwise the segment is built early and played directly. The base class keeps volume and pitch,
 * and they are forwarded to the segment whenever one exists. A paused player still counts as
 * playing.
 */
#include "Audio/DirectMusic/DirectMusicAudioPlayer.h"

#include "Audio/AudioStream.h"
#include "Audio/MidiDecoder.h"
#include "Audio/MidiParameters.h"
#include "Base/Exception.h"

namespace zv::detail {

DirectMusicAudioPlayer::DirectMusicAudioPlayer(AudioDevice* device) : AudioPlayer(device) {}

// The segment goes first; the PlayerObject base then leaves the requests.
DirectMusicAudioPlayer::~DirectMusicAudioPlayer() = default;

void DirectMusicAudioPlayer::Initialize(AudioStream* stream, bool enable3D)
{
    auto* decoder = stream != nullptr ? dynamic_cast<MidiDecoder*>(stream->GetDecoder()) : nullptr;
    if (decoder == nullptr) {
        ZV_THROW(ArgumentException());
    }
    AudioPlayer::Initialize(stream, enable3D);
    mMidiDecoder = decoder;
    mMidiDecoder->FillOnmemoryBuffer();
    DirectMusicManager* manager = DirectMusicManager::GetInstance();
    // With no performance ready yet, the segment is left for PlayNow or OnPerformanceReady to
    // make.
    if (manager != nullptr && manager->IsPerformanceReady() && mSegment.IsNull()) {
        MakeSegment(manager->CreateDirectMusicPerformance());
    }
}

void DirectMusicAudioPlayer::MakeSegment(IDirectMusicPerformance8* performance)
{
    mSegment = NewObject<DirectMusicSegment>(DirectMusicManager::GetInstance(), performance, mMidiDecoder);
    // A new segment starts at DirectMusic's defaults: it takes the player's
    // settings at once.
    mSegment->SetVolume(GetVolume());
    mSegment->SetPitch(GetPitch());
}

void DirectMusicAudioPlayer::SetVolume(float volume)
{
    // The base clamps first and the segment gets the clamped value: 1.5 arrives as 1.0.
    AudioPlayer::SetVolume(volume);
    if (mSegment) {
        mSegment->SetVolume(GetVolume());
    }
}

void DirectMusicAudioPlayer::SetPitch(float pitch)
{
    AudioPlayer::SetPitch(pitch);
    if (mSegment) {
        mSegment->SetPitch(GetPitch());
    }
}

void DirectMusicAudioPlayer::SetLoopState(uint32_t loopBegin, uint32_t loopLength)
{
    AudioPlayer::SetLoopState(loopBegin, loopLength);
}

void DirectMusicAudioPlayer::Play()
{
    DirectMusicManager* manager = DirectMusicManager::GetInstance();
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    if (manager->IsPerformanceReady()) {
        PlayNow();
    } else {
        manager->AddPlayRequest(this);
    }
}

void DirectMusicAudioPlayer::PlayNow()
{
    // Ends a running or paused play first, so Play on a sounding player restarts it.
    Stop();
    if (mSegment.IsNull()) {
        MakeSegment(DirectMusicManager::GetInstance()->CreateDirectMusicPerformance());
    }
    if (IsLoopEnabled()) {
        uint32_t loopTick = 0;
        uint32_t division = 0;
        mMidiDecoder->GetLoopState(&loopTick, &division);
        mSegment->SetLoopState(true, MidiParameters::ToMusicTime(loopTick, division), 0);
    } else {
        mSegment->SetLoopState(false, 0, 0);
    }
    // A resume moved the start point; a new play starts at the beginning.
    mSegment->SetStartPoint(0);
    mSegment->Play();
    SetPlaying(true);
    SetPaused(false);
}

void DirectMusicAudioPlayer::Stop()
{
    if (mSegment) {
        mSegment->Stop();
    }
    SetPlaying(false);
    SetPaused(false);
}

void DirectMusicAudioPlayer::Pause(bool isPause)
{
    if (!IsPlaying() || mSegment.IsNull()) {
        return;
    }
    if (isPause && !IsPaused()) {
        // The position is read before the stop and becomes the start point on resume. The IsPaused
        // tests keep a second Pause(true) from overwriting it.
        mPausedPosition = mSegment->GetPlayPosition();
        mSegment->Stop();
        SetPaused(true);
    } else if (!isPause && IsPaused()) {
        mSegment->SetStartPoint(mPausedPosition);
        mSegment->Play();
        SetPaused(false);
    }
}

uint64_t DirectMusicAudioPlayer::GetPlayedSamples() const
{
    return mSegment ? mSegment->GetPlayPosition() : 0;
}

uint32_t DirectMusicAudioPlayer::GetTotalUnits() const
{
    return mSegment ? mSegment->GetLength() : 0;
}

bool DirectMusicAudioPlayer::Polling()
{
    if (!IsPlaying()) {
        return false;
    }
    if (IsPaused() || IsLoopEnabled() || mSegment.IsNull() || mSegment->IsPlaying()) {
        return true;
    }
    // A segment that is not sounding has finished only if its position reached the end. With a
    // length of 3000, position 2999 still reports true, and 3000 stops the player.
    if (mSegment->GetPlayPosition() >= mSegment->GetLength()) {
        Stop();
        return false;
    }
    return true;
}

void DirectMusicAudioPlayer::OnPerformanceReady(IDirectMusicPerformance8* performance)
{
    // An answered request brings a performance meant for this player, so a segment is made on it
    // before playing.
    MakeSegment(performance);
    PlayNow();
}

}  // namespace zv::detail
