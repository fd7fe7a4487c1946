#pragma once

#include "Audio/Mp3Converter.h"

struct mpg123_handle_struct;

namespace zv::detail {

// MP3 to 16-bit PCM through libmpg123's feed decoder, at the stream's own
// rate and channel count. The decoder keeps what it is fed: bytes that do
// not yet make a frame, and PCM beyond the output buffer, which comes out
// first at the next conversion.
class Mpg123Mp3Converter : public Mp3Converter
{
public:
    Mpg123Mp3Converter();
    ~Mpg123Mp3Converter() override;

    void Open(const MpegLayer3WaveFormat& source, WaveFormatEx* pcmFormat) override;
    uint32_t GetOutputSize(uint32_t sourceSize) override;
    void Convert(Mode mode, const uint8_t* source, uint32_t sourceSize, uint8_t* output, uint32_t outputSize,
                 uint32_t* sourceUsed, uint32_t* outputUsed) override;

private:
    [[noreturn]] void ThrowError(int result) const;
    // A new decoder handle for the source, fed from nothing.
    void OpenHandle();
    // Feeds the input and decodes until the output is full or the decoder
    // needs more; returns the bytes written.
    uint32_t Decode(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize);

    mpg123_handle_struct* mHandle = nullptr;
    MpegLayer3WaveFormat mSource{};
    WaveFormatEx mPCMFormat{};
};

}  // namespace zv::detail
