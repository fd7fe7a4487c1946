/*
 * Turns a byte stream into a ready decoder, directly or as asynchronous I/O work. Create starts
 * the work, OnASyncIOProc detects the format, picks the decoder from a table and checks its
 * output, and CheckCreated tells the caller how it went. The decoder is published last, once the
 * checks have passed.
 */
#include "Audio/AudioStream.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioUtils.h"
#include "Audio/MidiDecoder.h"
#include "Audio/Mp3Decoder.h"
#include "Audio/OggDecoder.h"
#include "Audio/WaveDecoder.h"
#include "Base/Exception.h"

namespace zv::detail {

namespace {

// Gives the decoders one common function type, so that the table can hold them as plain pointers.
template <typename TDecoder>
RefPtr<AudioDecoder> MakeDecoder()
{
    return NewObject<TDecoder>();
}

// The decoders by recognised format. A format without a decoder in this
// build is recognised all the same and refused by name.
struct DecoderSlot
{
    SourceFormat format;
    const char* name;
    RefPtr<AudioDecoder> (*create)();
};

constexpr DecoderSlot DecoderSlots[] = {
    {SourceFormat::Wave, "WAVE", &MakeDecoder<WaveDecoder>},
    {SourceFormat::Mp3, "MP3", &MakeDecoder<Mp3Decoder>},
    {SourceFormat::Ogg, "Ogg Vorbis", &MakeDecoder<OggDecoder>},
    {SourceFormat::Midi, "MIDI", &MakeDecoder<MidiDecoder>},
};

}  // namespace

AudioStream::AudioStream(AudioManager* manager, Stream* stream, const char* sourceName)
    : mManager(manager), mStream(stream, true), mSourceName(sourceName != nullptr ? sourceName : "the sound in memory")
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
}

AudioStream::~AudioStream() = default;

void AudioStream::Create(bool isASync)
{
    InvokeIOProc(isASync, mManager != nullptr ? mManager->GetFileManager() : nullptr);
}

bool AudioStream::CheckCreated() const
{
    switch (GetASyncIOState()) {
    case ASyncIOState::Completed:
        return true;
    case ASyncIOState::Failed:
        // Raises the failure stored by the I/O work in the thread that asks, so a caller that
        // polls must expect an exception as well as false.
        if (const Exception* failure = GetASyncIOException()) {
            failure->Rethrow();
        }
        return false;
    default:
        return false;
    }
}

void AudioStream::OnASyncIOProc()
{
    const SourceFormat format = AudioUtils::CheckFormat(mStream.Get());
    // Stored before a decoder is sought, so the format is known even when the sound is then
    // refused.
    mSourceFormat.store(format);
    for (const DecoderSlot& slot : DecoderSlots) {
        if (slot.format != format) {
            continue;
        }
        if (slot.create == nullptr) {
            ZV_THROW(NotImplementedException("%s decoding is not part of this build.", slot.name));
        }
        RefPtr<AudioDecoder> decoder = slot.create();
        decoder->Create(mStream.Get());
        // A decoder that returns no wave format skips the voice check.
        if (const WaveFormatEx* pcm = decoder->GetWaveFormat()) {
            AudioUtils::CheckVoiceFormat(*pcm, mSourceName.c_str());
        }
        mDecoder = decoder;
        return;
    }
    ZV_THROW(InvalidFormatException());
}

}  // namespace zv::detail
