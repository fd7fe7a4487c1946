/*
 * Streams a MIDI file by rendering it with FluidSynth into a ring of sample buffers queued on a
 * source voice. Initialize checks the file and creates the synthesiser and the voice; it must come
 * before Play. Play fills the queue and starts the voice, and Polling then has to be called
 * regularly to refill it and to notice the end. Volume and pitch act on the voice, not on the
 * synthesiser, so they also affect buffers already rendered.
 */
#include "Audio/FluidSynth/FluidSynthAudioPlayer.h"

#include "Audio/AudioStream.h"
#include "Audio/IAudioVoiceEngine.h"
#include "Audio/MidiDecoder.h"
#include "Audio/MidiParameters.h"
#include "Base/Exception.h"
#include "FluidSynth/FluidSynthSynth.h"

namespace zv::detail {

namespace {

constexpr uint32_t Channels = 2;
constexpr uint32_t BytesPerSample = 2;
// The voice is created with this limit; a ratio of 2 is one octave up.
constexpr float MaxFrequencyRatio = 2.0f;

// Interleaved 16-bit stereo, matching what the synthesiser renders. At 44100 Hz a frame takes 4
// bytes and a second 176400.
WaveFormatEx MakeVoiceFormat(uint32_t sampleRate)
{
    WaveFormatEx format{};
    format.wFormatTag = 1;  // PCM
    format.nChannels = Channels;
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = BytesPerSample * 8;
    format.nBlockAlign = Channels * BytesPerSample;
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    return format;
}

}  // namespace

FluidSynthAudioPlayer::FluidSynthAudioPlayer(AudioDevice* device, IAudioVoiceEngine* engine,
                                             const std::string& soundFontPath, uint32_t sampleRate,
                                             float reverbLevel)
    : AudioPlayer(device), mEngine(engine), mSoundFontPath(soundFontPath), mSampleRate(sampleRate),
      mReverbLevel(reverbLevel)
{
    for (std::vector<int16_t>& buffer : mBuffers) {
        // Sized once and not resized afterwards, because the voice holds pointers into these
        // buffers while they are queued.
        buffer.resize(FramesPerBuffer * Channels);
    }
}

FluidSynthAudioPlayer::~FluidSynthAudioPlayer()
{
    // The voice reads the buffers until it is destroyed.
    mVoice.reset();
}

void FluidSynthAudioPlayer::Initialize(AudioStream* stream, bool enable3D)
{
    // Checked before the base class is initialised, so a stream without a MIDI decoder is rejected
    // with nothing changed.
    auto* decoder = stream != nullptr ? dynamic_cast<MidiDecoder*>(stream->GetDecoder()) : nullptr;
    if (decoder == nullptr) {
        ZV_THROW(ArgumentException());
    }
    AudioPlayer::Initialize(stream, enable3D);
    mMidiDecoder = decoder;
    // Comes before the source data is read below, both for the check and later in Play.
    mMidiDecoder->FillOnmemoryBuffer();
    // A file the synthesiser refuses would play nothing for ever.
    FluidSynthSynth::CheckAccepted(mMidiDecoder->GetSourceData(), mMidiDecoder->GetSourceDataSize());
    mSynth = std::make_unique<FluidSynthSynth>(mSoundFontPath, mSampleRate, mReverbLevel);
    mVoice = mEngine->CreateSourceVoice(MakeVoiceFormat(mSampleRate), MaxFrequencyRatio);
    // The voice takes the volume and pitch set before it existed.
    mVoice->SetVolume(MidiParameters::GetVolumeAmplitude(GetVolume()));
    mVoice->SetFrequencyRatio(GetPitch());
}

void FluidSynthAudioPlayer::SetVolume(float volume)
{
    AudioPlayer::SetVolume(volume);
    if (mVoice) {
        mVoice->SetVolume(MidiParameters::GetVolumeAmplitude(GetVolume()));
    }
}

// Raising the pitch also speeds the music up, since the voice simply consumes the rendered samples
// faster.
void FluidSynthAudioPlayer::SetPitch(float pitch)
{
    AudioPlayer::SetPitch(pitch);
    if (mVoice) {
        mVoice->SetFrequencyRatio(GetPitch());
    }
}

// Always starts from the beginning, even when already playing or paused.
void FluidSynthAudioPlayer::Play()
{
    if (!mSynth) {
        ZV_THROW(InvalidOperationException("the player is not initialised"));
    }
    // Empties the queue, so FillBuffers can reuse all the buffers without overwriting any still
    // being read.
    Stop();
    // FluidSynth cannot clear its reverb, so each start after the first
    // takes a fresh synthesiser: every start then sounds the same.
    if (mSynthStarted) {
        mSynth = std::make_unique<FluidSynthSynth>(mSoundFontPath, mSampleRate, mReverbLevel);
    }
    mSynthStarted = true;
    uint32_t loopTick = 0;
    uint32_t division = 0;
    mMidiDecoder->GetLoopState(&loopTick, &division);
    mSynth->Start(mMidiDecoder->GetSourceData(), mMidiDecoder->GetSourceDataSize(), IsLoopEnabled(), loopTick);
    mEndSubmitted = false;
    // Queued before the voice starts, so that it has samples to play from its first moment.
    FillBuffers();
    mVoice->Start();
    SetPlaying(true);
    SetPaused(false);
}

void FluidSynthAudioPlayer::Stop()
{
    if (mVoice) {
        // Stopped before the flush: a running voice would keep the buffer it is currently playing.
        mVoice->Stop();
        mVoice->FlushSourceBuffers();
    }
    if (mSynth) {
        // This deletes the synthesiser's file player, so the position reads 0 after a stop.
        mSynth->StopNotes();
    }
    SetPlaying(false);
    SetPaused(false);
}

// Does nothing unless playing, or when the requested state is already set. The queue is not
// flushed.
void FluidSynthAudioPlayer::Pause(bool isPause)
{
    if (!IsPlaying()) {
        return;
    }
    // The synthesiser simply renders nothing while paused, so resuming
    // carries on from the queued buffers.
    if (isPause && !IsPaused()) {
        mVoice->Stop();
        SetPaused(true);
    } else if (!isPause && IsPaused()) {
        mVoice->Start();
        SetPaused(false);
    }
}

// Returns music time converted from the synthesiser's tick, not a count of samples. The tick
// follows rendering, so it runs ahead of what is heard by the buffers still queued.
uint64_t FluidSynthAudioPlayer::GetPlayedSamples() const
{
    if (!mSynth || mMidiDecoder == nullptr) {
        return 0;
    }
    return MidiParameters::ToMusicTime(mSynth->GetCurrentTick(), mMidiDecoder->GetTimeDivision());
}

uint32_t FluidSynthAudioPlayer::GetTotalUnits() const
{
    if (!mSynth || mMidiDecoder == nullptr) {
        return 0;
    }
    return MidiParameters::ToMusicTime(mSynth->GetTotalTicks(), mMidiDecoder->GetTimeDivision());
}

// Tops the queue up to BufferCount. The buffers are used in turn, and one is rendered into only
// when fewer than BufferCount are queued, so the next in line has already been played.
void FluidSynthAudioPlayer::FillBuffers()
{
    while (!mEndSubmitted && mVoice->GetState().buffersQueued < BufferCount) {
        std::vector<int16_t>& buffer = mBuffers[mNextBuffer];
        mNextBuffer = (mNextBuffer + 1) % BufferCount;
        mSynth->Render(buffer.data(), FramesPerBuffer);
        AudioVoiceBuffer voiceBuffer;
        voiceBuffer.data = reinterpret_cast<const uint8_t*>(buffer.data());
        voiceBuffer.bytes = FramesPerBuffer * Channels * BytesPerSample;
        // Asked after Render, because the song's last tick is reached inside a render. The final
        // buffer is submitted at full length.
        voiceBuffer.endOfStream = mSynth->HasEnded();
        mVoice->SubmitSourceBuffer(voiceBuffer);
        mEndSubmitted = voiceBuffer.endOfStream;
    }
}

// Returns true while the player still needs polling, which includes the time it is paused.
bool FluidSynthAudioPlayer::Polling()
{
    if (!IsPlaying()) {
        return false;
    }
    if (IsPaused()) {
        return true;
    }
    FillBuffers();
    // Rendering ends before playback does, so the player waits for the queue to drain; stopping
    // earlier would cut off the last buffers.
    if (mEndSubmitted && mVoice->GetState().buffersQueued == 0) {
        Stop();
        return false;
    }
    return true;
}

}  // namespace zv::detail
