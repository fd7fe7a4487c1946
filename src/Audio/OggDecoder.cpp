#include "Audio/OggDecoder.h"

#include "Base/CallbackGuard.h"
#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"

#include <cerrno>
#include <cstring>
#include <limits>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace zv::detail {

namespace {

constexpr int WorkBufferSize = 4096;
constexpr int BitsPerSample = 16;
constexpr size_t MaxLoopValueLength = 19;

struct VorbisErrorName
{
    int code;
    const char* name;
};

constexpr VorbisErrorName VorbisErrorNames[] = {
    {OV_EREAD, "OV_EREAD"},
    {OV_EFAULT, "OV_EFAULT"},
    {OV_ENOTVORBIS, "OV_ENOTVORBIS"},
    {OV_EBADHEADER, "OV_EBADHEADER"},
    {OV_EVERSION, "OV_EVERSION"},
};

const char* GetVorbisErrorName(int code)
{
    for (const VorbisErrorName& entry : VorbisErrorNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return "";
}

// What a failed first decode says about the stream.
constexpr VorbisErrorName VorbisDecodeErrorNames[] = {
    {OV_EBADLINK, "OV_EBADLINK"}, {OV_EFAULT, "OV_EFAULT"},         {OV_EINVAL, "OV_EINVAL"},
    {OV_EREAD, "OV_EREAD"},       {OV_EBADPACKET, "OV_EBADPACKET"}, {OV_ENOTAUDIO, "OV_ENOTAUDIO"},
};

const char* GetVorbisDecodeErrorName(long code)
{
    for (const VorbisErrorName& entry : VorbisDecodeErrorNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return "";
}

constexpr size_t ScanChunkSize = 64 * 1024;

// libogg's page and packet state for one pass over the file.
struct OggScan
{
    ogg_sync_state sync{};
    ogg_stream_state packets{};
    bool packetsOpen = false;

    OggScan() { ogg_sync_init(&sync); }
    ~OggScan()
    {
        if (packetsOpen) {
            ogg_stream_clear(&packets);
        }
        ogg_sync_clear(&sync);
    }
    OggScan(const OggScan&) = delete;
    OggScan& operator=(const OggScan&) = delete;

    void Follow(int serial)
    {
        if (packetsOpen) {
            ogg_stream_clear(&packets);
        }
        ogg_stream_init(&packets, serial);
        packetsOpen = true;
    }
};

struct LoopComment
{
    const char* name;
    int32_t OggDecoder::*field;
};

}  // namespace

// What the callbacks reach through vorbisfile's data source. The stream is
// held here for as long as vorbisfile is open, since reads go on after the
// decoder has let its own reference go with the fill.
struct OggDecoder::VorbisState
{
    RefPtr<Stream> stream;
    CallbackGuard guard;
    OggVorbis_File file{};
    bool open = false;

    ~VorbisState()
    {
        if (open) {
            ov_clear(&file);
        }
    }

    static size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
    {
        auto* state = static_cast<VorbisState*>(source);
        size_t read = 0;
        if (!state->guard.Run([&] { read = state->stream->Read(buffer, size * count); })) {
            // vorbisfile tells a failed read from the end by errno.
            errno = EIO;
            return 0;
        }
        return size == 0 ? 0 : read / size;
    }

    static int SeekCallback(void* source, ogg_int64_t offset, int origin)
    {
        auto* state = static_cast<VorbisState*>(source);
        if (state->stream.IsNull()) {
            return -1;
        }
        const bool done = state->guard.Run(
            [&] { state->stream->Seek(static_cast<int64_t>(offset), static_cast<SeekOrigin>(origin)); });
        return done ? 0 : -1;
    }

    static int CloseCallback(void*)
    {
        return 0;
    }

    static long TellCallback(void* source)
    {
        auto* state = static_cast<VorbisState*>(source);
        long position = -1;
        state->guard.Run([&] { position = static_cast<long>(state->stream->GetPosition()); });
        return position;
    }

    // Runs one vorbisfile call and raises what its callbacks caught.
    template <typename TCall>
    auto Call(TCall&& call)
    {
        guard.Reset();
        auto result = call();
        guard.RethrowIfAny();
        return result;
    }
};

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() = default;

void OggDecoder::Create(Stream* stream)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    mStream = stream;
    mStream->Seek(0, SeekOrigin::Begin);

    mVorbis.reset();
    auto vorbis = std::make_unique<VorbisState>();
    vorbis->stream = stream;
    const ov_callbacks callbacks = {&VorbisState::ReadCallback, &VorbisState::SeekCallback,
                                    &VorbisState::CloseCallback, &VorbisState::TellCallback};
    VorbisState* state = vorbis.get();
    state->guard.Reset();
    const int opened = ov_open_callbacks(state, &state->file, nullptr, 0, callbacks);
    // A failed open has cleared vorbisfile's state itself.
    state->open = opened == 0;
    state->guard.RethrowIfAny();
    if (opened != 0) {
        ZV_THROW(InvalidFormatException("ov_open_callbacks %s\n", GetVorbisErrorName(opened)));
    }
    mVorbis = std::move(vorbis);

    const vorbis_info* info = ov_info(&state->file, -1);
    if (info == nullptr || info->channels <= 0 || info->channels > 0xFFFF || info->rate <= 0) {
        ZV_THROW(InvalidFormatException("ov_info\n"));
    }
    // One format for the whole file: links that change it are refused
    // rather than played in the first link's.
    const long links = ov_streams(&state->file);
    for (long link = 1; link < links; ++link) {
        const vorbis_info* next = ov_info(&state->file, static_cast<int>(link));
        if (next == nullptr || next->channels != info->channels || next->rate != info->rate) {
            ZV_THROW(InvalidFormatException(
                "chained Ogg Vorbis file: part %ld has %d channels at %ld Hz, the first %d channels at %ld Hz", link + 1,
                next != nullptr ? next->channels : 0, next != nullptr ? next->rate : 0L, info->channels, info->rate));
        }
    }
    const auto channels = static_cast<uint32_t>(info->channels);
    const auto rate = static_cast<uint32_t>(info->rate);
    mWaveFormat.wFormatTag = 1;
    mWaveFormat.nChannels = static_cast<uint16_t>(channels);
    mWaveFormat.nSamplesPerSec = rate;
    mWaveFormat.nAvgBytesPerSec = rate * BitsPerSample / 8 * channels;
    mWaveFormat.nBlockAlign = static_cast<uint16_t>(BitsPerSample / 8 * channels);
    mWaveFormat.wBitsPerSample = BitsPerSample;
    mWaveFormat.cbSize = 0;

    const ogg_int64_t claimed = state->Call([&] { return ov_pcm_total(&state->file, -1); });
    if (claimed < 0) {
        ZV_THROW(InvalidFormatException("ov_pcm_total %d\n", static_cast<int>(claimed)));
    }
    // The length is the last page's claim; the file's packets bound it, so
    // that a page claiming more than it holds sizes nothing by its claim.
    const uint64_t producible = CountProducibleSamples();
    const uint64_t samples = static_cast<uint64_t>(claimed) < producible ? static_cast<uint64_t>(claimed) : producible;
    CheckDecodable();
    // The sizes are 32-bit: a longer sound is refused rather than wrapped.
    const uint64_t pcmSize = static_cast<uint64_t>(samples) * 2 * channels;
    if (pcmSize > std::numeric_limits<uint32_t>::max()) {
        ZV_THROW(InvalidFormatException("PCM size %llu does not fit 32 bits", static_cast<unsigned long long>(pcmSize)));
    }
    mPCMSize = static_cast<uint32_t>(pcmSize);
    state->Call([&] { return ov_time_seek(&state->file, 0.0); });
    mTotalUnits = mPCMSize / channels * 8 / BitsPerSample;

    ReadLoopComments();
}

uint64_t OggDecoder::CountProducibleSamples()
{
    // Each audio packet after a link's first gives a quarter of its own
    // block and a quarter of the one before (the Vorbis overlap).
    OggVorbis_File* file = &mVorbis->file;
    const int links = static_cast<int>(ov_streams(file));
    Stream* stream = mStream.Get();
    const int64_t start = stream->GetPosition();
    stream->Seek(0, SeekOrigin::Begin);
    OggScan scan;
    int link = -1;
    int headersLeft = 0;
    long previousBlock = 0;
    uint64_t samples = 0;
    for (;;) {
        ogg_page page;
        const int paged = ogg_sync_pageout(&scan.sync, &page);
        if (paged == 0) {
            char* buffer = ogg_sync_buffer(&scan.sync, static_cast<long>(ScanChunkSize));
            const size_t read = buffer != nullptr ? stream->Read(buffer, ScanChunkSize) : 0;
            if (read == 0) {
                break;
            }
            ogg_sync_wrote(&scan.sync, static_cast<long>(read));
            continue;
        }
        if (paged < 0) {
            continue;
        }
        const int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page) != 0 && link + 1 < links && serial == ov_serialnumber(file, link + 1)) {
            ++link;
            scan.Follow(serial);
            headersLeft = 3;
            previousBlock = 0;
        }
        if (link < 0 || serial != ov_serialnumber(file, link) || ogg_stream_pagein(&scan.packets, &page) != 0) {
            continue;
        }
        vorbis_info* info = ov_info(file, link);
        ogg_packet packet;
        int out;
        while ((out = ogg_stream_packetout(&scan.packets, &packet)) != 0) {
            if (out < 0) {
                continue;
            }
            if (headersLeft > 0) {
                --headersLeft;
                continue;
            }
            const long block = vorbis_packet_blocksize(info, &packet);
            if (block <= 0) {
                continue;
            }
            if (previousBlock > 0) {
                samples += static_cast<uint64_t>(previousBlock / 4 + block / 4);
            }
            previousBlock = block;
        }
    }
    stream->Seek(start, SeekOrigin::Begin);
    return samples;
}

void OggDecoder::CheckDecodable()
{
    // vorbisfile sets the decoder up from the setup header only at the first
    // decode: a header it cannot set up fails that one, and is refused here
    // as the damaged header it is.
    VorbisState* state = mVorbis.get();
    char work[WorkBufferSize];
    int bitstream = 0;
    const long decoded = state->Call([&] { return ov_read(&state->file, work, WorkBufferSize, 0, 2, 1, &bitstream); });
    if (decoded < 0 && decoded != OV_HOLE) {
        ZV_THROW(InvalidFormatException("ov_read %s\n", GetVorbisDecodeErrorName(decoded)));
    }
}

int32_t OggDecoder::ParseLoopValue(const char* text, size_t length)
{
    if (length > MaxLoopValueLength) {
        length = MaxLoopValueLength;
    }
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                          text[i] == '\v' || text[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // 19 digits can pass 64 bits, so the value stops growing past 32.
    int64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= std::numeric_limits<int32_t>::max()) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative || value > std::numeric_limits<int32_t>::max()) {
        return 0;
    }
    return static_cast<int32_t>(value);
}

void OggDecoder::ReadLoopComments()
{
    static constexpr LoopComment LoopComments[] = {
        {"LOOPSTART", &OggDecoder::mLoopStart},
        {"LOOPLENGTH", &OggDecoder::mLoopLength},
    };
    const vorbis_comment* comments = ov_comment(&mVorbis->file, -1);
    if (comments == nullptr) {
        return;
    }
    for (int c = 0; c < comments->comments; ++c) {
        const char* text = comments->user_comments[c];
        const int textLength = comments->comment_lengths != nullptr ? comments->comment_lengths[c] : 0;
        if (text == nullptr || textLength < 9) {
            continue;
        }
        const auto length = static_cast<size_t>(textLength);
        for (const LoopComment& comment : LoopComments) {
            const size_t nameLength = std::strlen(comment.name);
            if (length < nameLength || std::memcmp(text, comment.name, nameLength) != 0) {
                continue;
            }
            // The character after the name is skipped whatever it is; a
            // comment that ends there has an empty value.
            const size_t valueStart = nameLength + 1;
            this->*comment.field =
                valueStart < length ? ParseLoopValue(text + valueStart, length - valueStart) : 0;
            break;
        }
    }
}

void OggDecoder::GetLoopState(uint32_t* begin, uint32_t* length) const
{
    if (begin != nullptr) {
        *begin = static_cast<uint32_t>(mLoopStart);
    }
    if (length != nullptr) {
        *length = static_cast<uint32_t>(mLoopLength);
    }
}

void OggDecoder::FillOnmemoryBuffer()
{
    MutexScopedLock lock(mLock);
    if (mOnmemoryPCMBuffer || mPCMSize == 0 || !mVorbis) {
        return;
    }
    auto block = std::make_unique<uint8_t[]>(mPCMSize);
    VorbisState* state = mVorbis.get();
    state->Call([&] { return ov_time_seek(&state->file, 0.0); });

    // Decoded straight into the block while a whole work buffer fits there;
    // near the end through the work buffer, dropping what lies past the
    // block.
    char work[WorkBufferSize];
    uint32_t filled = 0;
    for (;;) {
        const bool direct = mPCMSize - filled >= static_cast<uint32_t>(WorkBufferSize);
        char* target = direct ? reinterpret_cast<char*>(block.get() + filled) : work;
        int bitstream = 0;
        const long decoded =
            state->Call([&] { return ov_read(&state->file, target, WorkBufferSize, 0, 2, 1, &bitstream); });
        if (decoded <= 0) {
            break;
        }
        const auto count = static_cast<uint32_t>(decoded);
        const uint32_t kept = count < mPCMSize - filled ? count : mPCMSize - filled;
        if (!direct) {
            std::memcpy(block.get() + filled, work, kept);
        }
        filled += kept;
    }
    mOnmemoryPCMBuffer = std::move(block);
    mStream = nullptr;
}

void OggDecoder::Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
                      uint32_t* outWriteSize)
{
    // The fill and a streaming read of one shared decoder would otherwise
    // move vorbisfile's state at the same time.
    MutexScopedLock lock(mLock);
    if (outReadSize != nullptr) {
        *outReadSize = 0;
    }
    if (outWriteSize != nullptr) {
        *outWriteSize = 0;
    }
    if (buffer == nullptr || bufferSize == 0 || !mVorbis) {
        return;
    }
    std::memset(buffer, 0, bufferSize);
    VorbisState* state = mVorbis.get();
    const ogg_int64_t sample = position / mWaveFormat.nBlockAlign;
    const int sought = state->Call([&] { return ov_pcm_seek(&state->file, sample); });
    if (sought != 0) {
        return;
    }
    auto* bytes = static_cast<char*>(buffer);
    uint32_t decoded = 0;
    while (decoded < bufferSize) {
        const uint32_t space = bufferSize - decoded;
        const int request = space < static_cast<uint32_t>(WorkBufferSize) ? static_cast<int>(space) : WorkBufferSize;
        int bitstream = 0;
        const long result =
            state->Call([&] { return ov_read(&state->file, bytes + decoded, request, 0, 2, 1, &bitstream); });
        if (result <= 0) {
            break;
        }
        decoded += static_cast<uint32_t>(result);
    }
    if (outReadSize != nullptr) {
        *outReadSize = decoded;
    }
    if (outWriteSize != nullptr) {
        *outWriteSize = decoded;
    }
}

}  // namespace zv::detail
