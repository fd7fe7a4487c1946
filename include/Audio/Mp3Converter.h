#pragma once

#include "Audio/MpegLayer3WaveFormat.h"
#include "Audio/WaveFormatEx.h"

#include <cstdint>
#include <memory>

namespace zv::detail {

// The platform's MPEG Layer III to PCM conversion, as the MP3 decoder uses
// it: the Audio Compression Manager on Windows, libmpg123 on Linux.
class Mp3Converter
{
public:
    enum class Mode
    {
        Start,     // the first piece of a fresh decode
        Continue,  // a later piece: whole frames, carrying on the last one
    };

    // The platform's converter.
    static std::unique_ptr<Mp3Converter> Create();

    virtual ~Mp3Converter() = default;

    // Asks for the PCM format that the source converts to and opens the
    // conversion. zv::InvalidOperationException when the platform refuses.
    virtual void Open(const MpegLayer3WaveFormat& source, WaveFormatEx* pcmFormat) = 0;
    // The PCM bytes that sourceSize bytes of MPEG data give, as estimated.
    virtual uint32_t GetOutputSize(uint32_t sourceSize) = 0;
    // Converts source into output. What the conversion still holds from
    // earlier pieces comes out first; new source is taken only while the
    // output has room, and the source bytes taken are reported with the PCM
    // bytes written. An empty source hands out only what is held, which is
    // how the last piece is drained. zv::InvalidOperationException on
    // failure.
    virtual void Convert(Mode mode, const uint8_t* source, uint32_t sourceSize, uint8_t* output, uint32_t outputSize,
                         uint32_t* sourceUsed, uint32_t* outputUsed) = 0;
};

}  // namespace zv::detail
