/*
 * Plays a MIDI file held in memory through a DirectMusic performance, with a reverb effect on the
 * sound buffer. Construction builds the chain once: an inactive audio path, its DirectSound buffer
 * with the effect, then the segment loaded from the decoder's bytes and downloaded to the
 * performance. Play activates the path and keeps a segment state, from which GetPlayPosition and
 * IsPlaying read. Without a performance nothing is built, and the methods then do nothing or
 * return zero or false. ReleaseAll undoes everything, both in the destructor and after a failed
 * build.
 */
#include "Audio/DirectMusic/DirectMusicSegment.h"

#include "Audio/DirectMusic/DirectMusicManager.h"
#include "Audio/MidiDecoder.h"
#include "Audio/MidiParameters.h"
#include "Base/Exception.h"

#include <objbase.h>

#include <dmusici.h>
#include <dsound.h>

namespace zv::detail {

namespace {

constexpr DWORD AudioPathChannels = 64;

// Throws only on failure codes. Success codes other than S_OK, such as S_FALSE, pass through.
void CheckResult(HRESULT result)
{
    if (FAILED(result)) {
        ZV_THROW(COMException(static_cast<int32_t>(result)));
    }
}

// Takes the pointer by reference and nulls it, so releasing the same member twice is harmless.
template <typename T>
void ReleaseCom(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

// Takes over the caller's reference to the performance: there is no AddRef here, yet ReleaseAll
// closes the performance down and releases it. With a performance given, the decoder must not be
// null, since Build reads its data unchecked.
DirectMusicSegment::DirectMusicSegment(DirectMusicManager* manager, IDirectMusicPerformance8* performance,
                                       MidiDecoder* decoder)
    : mPerformance(performance)
{
    if (mPerformance == nullptr) {
        return;
    }
    try {
        Build(manager, decoder);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so a half-finished
        // build is released here.
        ReleaseAll();
        throw;
    }
}

DirectMusicSegment::~DirectMusicSegment()
{
    ReleaseAll();
}

void DirectMusicSegment::Build(DirectMusicManager* manager, MidiDecoder* decoder)
{
    // The FALSE leaves the path inactive until Play activates it.
    CheckResult(mPerformance->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, AudioPathChannels, FALSE, &mAudioPath));
    CheckResult(mAudioPath->GetObjectInPath(DMUS_PCHANNEL_ALL, DMUS_PATH_BUFFER, 0, GUID_NULL, 0,
                                            IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&mBuffer)));

    DSEFFECTDESC effect{};
    effect.dwSize = sizeof(effect);
    effect.dwFlags = 0;
    effect.guidDSFXClass = GUID_DSFX_WAVES_REVERB;
    CheckResult(mBuffer->SetFX(1, &effect, nullptr));
    IDirectSoundFXWavesReverb* reverb = nullptr;
    CheckResult(mBuffer->GetObjectInPath(GUID_All_Objects, 0, IID_IDirectSoundFXWavesReverb,
                                         reinterpret_cast<void**>(&reverb)));
    DSFXWavesReverb parameters{};
    // Gain and mix are in decibels, so 0 leaves both at full level; the reverb level acts through
    // the reverb time alone.
    parameters.fInGain = 0.0f;
    parameters.fReverbMix = 0.0f;
    parameters.fReverbTime = MidiParameters::GetReverbTime(manager != nullptr ? manager->GetReverbLevel() : 0.0f);
    parameters.fHighFreqRTRatio = 0.001f;
    const HRESULT reverbResult = reverb->SetAllParameters(&parameters);
    // Released before the result is checked, so that a throw cannot leak the interface.
    reverb->Release();
    // A DirectSound that has the effect but cannot set it (Wine's) plays
    // without the reverb rather than without the music.
    if (reverbResult != E_NOTIMPL) {
        CheckResult(reverbResult);
    }

    IDirectMusicLoader8* loader = nullptr;
    CheckResult(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8,
                                 reinterpret_cast<void**>(&loader)));
    try {
        // With caching off, the loader does not keep its own reference to the segment it loads.
        CheckResult(loader->EnableCache(GUID_DirectMusicAllTypes, FALSE));
        DMUS_OBJECTDESC description{};
        description.dwSize = sizeof(description);
        // Tells the loader which fields below are filled in: the class and the memory block.
        description.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
        description.guidClass = CLSID_DirectMusicSegment;
        description.llMemLength = decoder->GetSourceDataSize();
        // The descriptor's field is not const, hence the cast.
        description.pbMemData = const_cast<BYTE*>(decoder->GetSourceData());
        CheckResult(loader->GetObject(&description, IID_IDirectMusicSegment8, reinterpret_cast<void**>(&mSegment)));
        CheckResult(mSegment->Download(mPerformance));
        CheckResult(mSegment->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFF, 0, 0, nullptr));
    } catch (...) {
        loader->Release();
        throw;
    }
    loader->Release();
}

// Runs in the destructor and while an exception is being handled, so results are ignored rather
// than passed to CheckResult. Each member may still be null after a partial build. The segment is
// stopped and unloaded while the performance is still open; CloseDown follows, and the references
// go last.
void DirectMusicSegment::ReleaseAll()
{
    if (mPerformance != nullptr) {
        if (mAudioPath != nullptr) {
            mAudioPath->Activate(FALSE);
        }
        mPerformance->Stop(mSegment, nullptr, 0, 0);
        if (mSegment != nullptr) {
            mSegment->Unload(mPerformance);
        }
        mPerformance->CloseDown();
    }
    ReleaseCom(mSegmentState);
    ReleaseCom(mSegment);
    ReleaseCom(mBuffer);
    ReleaseCom(mAudioPath);
    ReleaseCom(mPerformance);
}

// The converted level is stored even without a performance.
void DirectMusicSegment::SetVolume(float volume)
{
    mMasterVolumeLevel = MidiParameters::GetMasterVolume(volume);
    if (mPerformance != nullptr) {
        // SetGlobalParam reads the value through a pointer with a byte size, so it gets a LONG of
        // its own.
        LONG level = mMasterVolumeLevel;
        mPerformance->SetGlobalParam(GUID_PerfMasterVolume, &level, sizeof(level));
    }
}

void DirectMusicSegment::SetPitch(float pitch)
{
    mFrequency = MidiParameters::GetFrequency(pitch);
    if (mBuffer != nullptr) {
        mBuffer->SetFrequency(mFrequency);
    }
}

// Length in DirectMusic's music time. A failed call or a negative length gives 0, which
// SetLoopState treats as a segment with no usable end.
uint32_t DirectMusicSegment::GetLength() const
{
    MUSIC_TIME length = 0;
    if (mSegment != nullptr && SUCCEEDED(mSegment->GetLength(&length)) && length > 0) {
        return static_cast<uint32_t>(length);
    }
    return 0;
}

uint32_t DirectMusicSegment::GetPlayPosition() const
{
    MUSIC_TIME seek = 0;
    if (mSegmentState != nullptr && SUCCEEDED(mSegmentState->GetSeek(&seek)) && seek > 0) {
        return static_cast<uint32_t>(seek);
    }
    return 0;
}

// Sets where the next Play begins; a start already under way is not moved.
void DirectMusicSegment::SetStartPoint(uint32_t musicTime)
{
    if (mSegment != nullptr) {
        mSegment->SetStartPoint(static_cast<MUSIC_TIME>(musicTime));
    }
}

bool DirectMusicSegment::IsPlaying() const
{
    return mPerformance != nullptr && mSegment != nullptr &&
           mPerformance->IsPlaying(mSegment, mSegmentState) == S_OK;
}

// Sets the loop range and the repeat count together. A length of 0 means up to the end of the
// segment. For example, begin 768 and length 1536 loop from 768 to 2304.
void DirectMusicSegment::SetLoopState(bool loop, uint32_t begin, uint32_t length)
{
    if (mSegment == nullptr) {
        return;
    }
    if (loop) {
        const uint32_t end = length != 0 ? begin + length : GetLength();
        // A loop that would begin at or past its end (a loop point at the
        // last tick, or a segment that reports no length) loops the whole
        // segment, which DirectMusic writes as 0 and 0.
        if (begin < end) {
            CheckResult(mSegment->SetLoopPoints(static_cast<MUSIC_TIME>(begin), static_cast<MUSIC_TIME>(end)));
        } else {
            CheckResult(mSegment->SetLoopPoints(0, 0));
        }
        CheckResult(mSegment->SetRepeats(DMUS_SEG_REPEAT_INFINITE));
    } else {
        CheckResult(mSegment->SetLoopPoints(0, 0));
        // Zero repeats play the segment once.
        CheckResult(mSegment->SetRepeats(0));
    }
}

// Restarts from the segment's start point, whether or not it was already playing.
void DirectMusicSegment::Play()
{
    if (mPerformance == nullptr || mSegment == nullptr) {
        return;
    }
    Stop();
    // QueryInterface below overwrites the member, so the state of the previous start must be
    // released first.
    ReleaseCom(mSegmentState);
    CheckResult(mAudioPath->Activate(TRUE));
    IDirectMusicSegmentState* state = nullptr;
    CheckResult(mPerformance->PlaySegmentEx(mSegment, nullptr, nullptr, 0, 0, &state, nullptr, mAudioPath));
    const HRESULT result = state->QueryInterface(IID_IDirectMusicSegmentState8, reinterpret_cast<void**>(&mSegmentState));
    // The temporary reference is dropped before the check, so a failed query does not leak it.
    state->Release();
    CheckResult(result);
}

// Deactivates the path before stopping the segment. Play reactivates it, so the two calls can
// alternate freely. Unlike ReleaseAll, this throws when DirectMusic reports a failure.
void DirectMusicSegment::Stop()
{
    if (mAudioPath != nullptr) {
        CheckResult(mAudioPath->Activate(FALSE));
    }
    if (mPerformance != nullptr) {
        CheckResult(mPerformance->Stop(mSegment, nullptr, 0, 0));
    }
}

}  // namespace zv::detail
