#include "Win32/AcmMp3Converter.h"

#include "Base/Exception.h"
#include "Threading/Mutex.h"
#include "Threading/MutexScopedLock.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

namespace zv::detail {

namespace {

static_assert(sizeof(WAVEFORMATEX) == sizeof(WaveFormatEx), "WAVEFORMATEX layout");
static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == sizeof(MpegLayer3WaveFormat), "MPEGLAYER3WAVEFORMAT layout");

void Check(MMRESULT result)
{
    if (result != MMSYSERR_NOERROR) {
        ZV_THROW(InvalidOperationException("MMRESULT:%u", static_cast<unsigned>(result)));
    }
}

void ToPlatform(const WaveFormatEx& from, WAVEFORMATEX* to)
{
    to->wFormatTag = from.wFormatTag;
    to->nChannels = from.nChannels;
    to->nSamplesPerSec = from.nSamplesPerSec;
    to->nAvgBytesPerSec = from.nAvgBytesPerSec;
    to->nBlockAlign = from.nBlockAlign;
    to->wBitsPerSample = from.wBitsPerSample;
    to->cbSize = from.cbSize;
}

MPEGLAYER3WAVEFORMAT ToPlatform(const MpegLayer3WaveFormat& from)
{
    MPEGLAYER3WAVEFORMAT to{};
    ToPlatform(from.wfx, &to.wfx);
    to.wID = from.wID;
    to.fdwFlags = from.fdwFlags;
    to.nBlockSize = from.nBlockSize;
    to.nFramesPerBlock = from.nFramesPerBlock;
    to.nCodecDelay = from.nCodecDelay;
    return to;
}

// The manager opens and closes its drivers through a process-wide list that
// it does not guard: conversions opened on the I/O thread (file loads), the
// polling thread (fills and streaming) and a caller's thread (memory
// sounds), and closed wherever their decoder goes, would otherwise meet
// there and call a driver that another thread is closing. Every call that
// may open or close a driver takes this lock; conversions on open streams
// need none.
Mutex& DriverListLock()
{
    static Mutex* lock = new Mutex();
    return *lock;
}

HACMSTREAM ToHandle(void* stream)
{
    return static_cast<HACMSTREAM>(stream);
}

struct ConversionFlag
{
    Mp3Converter::Mode mode;
    DWORD flags;
};

constexpr ConversionFlag ConversionFlags[] = {
    {Mp3Converter::Mode::Start, ACM_STREAMCONVERTF_START},
    {Mp3Converter::Mode::Continue, ACM_STREAMCONVERTF_BLOCKALIGN},
};

}  // namespace

std::unique_ptr<Mp3Converter> Mp3Converter::Create()
{
    return std::make_unique<AcmMp3Converter>();
}

AcmMp3Converter::AcmMp3Converter() = default;

AcmMp3Converter::~AcmMp3Converter()
{
    Close();
}

void AcmMp3Converter::Close()
{
    if (mStream != nullptr) {
        MutexScopedLock lock(DriverListLock());
        acmStreamClose(ToHandle(mStream), 0);
        mStream = nullptr;
    }
}

void AcmMp3Converter::Open(const MpegLayer3WaveFormat& source, WaveFormatEx* pcmFormat)
{
    Close();
    MPEGLAYER3WAVEFORMAT mpeg = ToPlatform(source);
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    {
        MutexScopedLock lock(DriverListLock());
        Check(acmFormatSuggest(nullptr, &mpeg.wfx, &pcm, sizeof(pcm), ACM_FORMATSUGGESTF_WFORMATTAG));
    }
    mSource = source;
    pcmFormat->wFormatTag = pcm.wFormatTag;
    pcmFormat->nChannels = pcm.nChannels;
    pcmFormat->nSamplesPerSec = pcm.nSamplesPerSec;
    pcmFormat->nAvgBytesPerSec = pcm.nAvgBytesPerSec;
    pcmFormat->nBlockAlign = pcm.nBlockAlign;
    pcmFormat->wBitsPerSample = pcm.wBitsPerSample;
    pcmFormat->cbSize = 0;
    mPCMFormat = *pcmFormat;
    OpenStream();
}

void AcmMp3Converter::OpenStream()
{
    Close();
    MPEGLAYER3WAVEFORMAT mpeg = ToPlatform(mSource);
    WAVEFORMATEX pcm{};
    ToPlatform(mPCMFormat, &pcm);
    HACMSTREAM stream = nullptr;
    MutexScopedLock lock(DriverListLock());
    Check(acmStreamOpen(&stream, nullptr, &mpeg.wfx, &pcm, nullptr, 0, 0, 0));
    mStream = stream;
}

uint32_t AcmMp3Converter::GetOutputSize(uint32_t sourceSize)
{
    if (mStream == nullptr) {
        ZV_THROW(InvalidOperationException("the conversion is not open"));
    }
    if (sourceSize == 0) {
        return 0;
    }
    DWORD size = 0;
    Check(acmStreamSize(ToHandle(mStream), sourceSize, &size, ACM_STREAMSIZEF_SOURCE));
    return size;
}

void AcmMp3Converter::Convert(Mode mode, const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                              uint32_t outputSize, uint32_t* sourceUsed, uint32_t* outputUsed)
{
    *sourceUsed = 0;
    *outputUsed = 0;
    if (mStream == nullptr) {
        ZV_THROW(InvalidOperationException("the conversion is not open"));
    }
    if (outputSize == 0) {
        return;
    }
    // A fresh decode on a fresh stream: Wine's codec only reopens the feed
    // of its decoder on the start flag, which can keep state of the last
    // decode, and the same frames must always give the same PCM.
    if (mode == Mode::Start) {
        OpenStream();
    }
    DWORD flags = 0;
    for (const ConversionFlag& entry : ConversionFlags) {
        if (entry.mode == mode) {
            flags = entry.flags;
        }
    }
    // An empty source asks only for what the codec holds (Wine's codec keeps
    // PCM that did not fit); the header still points at a byte.
    BYTE noSource = 0;
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof(header);
    header.pbSrc = sourceSize != 0 ? const_cast<LPBYTE>(source) : &noSource;
    header.cbSrcLength = sourceSize;
    header.pbDst = output;
    header.cbDstLength = outputSize;
    const HACMSTREAM stream = ToHandle(mStream);
    const MMRESULT prepared = acmStreamPrepareHeader(stream, &header, 0);
    if (prepared != MMSYSERR_NOERROR && sourceSize == 0) {
        return;  // a manager that refuses an empty source holds nothing back
    }
    Check(prepared);
    const MMRESULT converted = acmStreamConvert(stream, &header, flags);
    const MMRESULT unprepared = acmStreamUnprepareHeader(stream, &header, 0);
    Check(converted);
    Check(unprepared);
    *sourceUsed = header.cbSrcLengthUsed;
    *outputUsed = header.cbDstLengthUsed;
}

}  // namespace zv::detail
