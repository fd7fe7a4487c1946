#include "Mpg123/Mpg123Mp3Converter.h"

#include "Base/Exception.h"

#include <algorithm>
#include <limits>

#include <mpg123.h>

namespace zv::detail {

namespace {

// Layer III frames hold 1152 samples at the MPEG-1 rates, 576 below them.
uint32_t GetSamplesPerFrame(uint32_t sampleRate)
{
    return sampleRate >= 32000 ? 1152 : 576;
}

}  // namespace

std::unique_ptr<Mp3Converter> Mp3Converter::Create()
{
    return std::make_unique<Mpg123Mp3Converter>();
}

Mpg123Mp3Converter::Mpg123Mp3Converter() = default;

Mpg123Mp3Converter::~Mpg123Mp3Converter()
{
    if (mHandle != nullptr) {
        mpg123_delete(mHandle);
    }
}

void Mpg123Mp3Converter::ThrowError(int result) const
{
    const char* text = mHandle != nullptr && result == MPG123_ERR ? mpg123_strerror(mHandle)
                                                                  : mpg123_plain_strerror(result);
    ZV_THROW(InvalidOperationException("%s", text != nullptr ? text : ""));
}

void Mpg123Mp3Converter::Open(const MpegLayer3WaveFormat& source, WaveFormatEx* pcmFormat)
{
    mSource = source;
    OpenHandle();
    mPCMFormat.wFormatTag = 1;
    mPCMFormat.nChannels = source.wfx.nChannels;
    mPCMFormat.nSamplesPerSec = source.wfx.nSamplesPerSec;
    mPCMFormat.nBlockAlign = static_cast<uint16_t>(2 * source.wfx.nChannels);
    mPCMFormat.nAvgBytesPerSec = source.wfx.nSamplesPerSec * mPCMFormat.nBlockAlign;
    mPCMFormat.wBitsPerSample = 16;
    mPCMFormat.cbSize = 0;
    *pcmFormat = mPCMFormat;
}

void Mpg123Mp3Converter::OpenHandle()
{
    if (mHandle != nullptr) {
        mpg123_delete(mHandle);
        mHandle = nullptr;
    }
    int error = MPG123_OK;
    mHandle = mpg123_new(nullptr, &error);
    if (mHandle == nullptr) {
        ThrowError(error);
    }
    const int channels = mSource.wfx.nChannels == 1 ? MPG123_MONO : MPG123_STEREO;
    // Quiet: the library would print to standard error. No gapless
    // trimming: every frame gives its samples, like the other target.
    int result = mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (result == MPG123_OK) {
        result = mpg123_param(mHandle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    }
    if (result == MPG123_OK) {
        result = mpg123_format_none(mHandle);
    }
    if (result == MPG123_OK) {
        result = mpg123_format(mHandle, static_cast<long>(mSource.wfx.nSamplesPerSec), channels, MPG123_ENC_SIGNED_16);
    }
    if (result == MPG123_OK) {
        result = mpg123_open_feed(mHandle);
    }
    if (result != MPG123_OK) {
        ThrowError(result);
    }
}

uint32_t Mpg123Mp3Converter::GetOutputSize(uint32_t sourceSize)
{
    // As many frames as the shortest frame of the first one's bitrate
    // allows, and one more for a partial frame.
    const uint32_t shortest = mSource.nBlockSize - (mSource.fdwFlags == 1 ? 1u : 0u);
    if (shortest == 0) {
        return 0;
    }
    const uint64_t frames = sourceSize / shortest + 1;
    const uint64_t bytes = frames * GetSamplesPerFrame(mSource.wfx.nSamplesPerSec) * mPCMFormat.nBlockAlign;
    if (bytes > std::numeric_limits<uint32_t>::max()) {
        ZV_THROW(InvalidFormatException("PCM size %llu does not fit 32 bits", static_cast<unsigned long long>(bytes)));
    }
    return static_cast<uint32_t>(bytes);
}

uint32_t Mpg123Mp3Converter::Decode(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize)
{
    uint32_t written = 0;
    while (written < outputSize) {
        size_t done = 0;
        const int result = mpg123_decode(mHandle, input, inputSize, output + written, outputSize - written, &done);
        input = nullptr;
        inputSize = 0;
        written += static_cast<uint32_t>(done);
        if (result == MPG123_NEED_MORE) {
            break;
        }
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            ThrowError(result);
        }
        if (result == MPG123_OK && done == 0) {
            break;
        }
    }
    return written;
}

void Mpg123Mp3Converter::Convert(Mode mode, const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                                 uint32_t outputSize, uint32_t* sourceUsed, uint32_t* outputUsed)
{
    *sourceUsed = 0;
    *outputUsed = 0;
    if (mHandle == nullptr) {
        ZV_THROW(InvalidOperationException("the conversion is not open"));
    }
    // A new decoder each time: a reopened feed can keep state of the last
    // decode (seen after damaged frames), and the same frames must always
    // give the same PCM, however the last pass ended.
    if (mode == Mode::Start) {
        OpenHandle();
    }
    // The decoder takes whatever it is fed: the source goes in a frame's
    // length at a time, and no more once the output is full, so that what
    // is reported taken is what the decoder has.
    const uint32_t piece = mSource.nBlockSize != 0 ? mSource.nBlockSize : 1;
    uint32_t written = Decode(nullptr, 0, output, outputSize);
    uint32_t taken = 0;
    while (written < outputSize && taken < sourceSize) {
        const uint32_t size = std::min(piece, sourceSize - taken);
        written += Decode(source + taken, size, output + written, outputSize - written);
        taken += size;
    }
    *sourceUsed = taken;
    *outputUsed = written;
}

}  // namespace zv::detail
