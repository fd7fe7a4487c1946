#pragma once

#include "Audio/Mp3Converter.h"

namespace zv::detail {

// MP3 to PCM through a synchronous Audio Compression Manager stream, in the
// PCM format that the manager suggests.
class AcmMp3Converter : public Mp3Converter
{
public:
    AcmMp3Converter();
    ~AcmMp3Converter() override;

    void Open(const MpegLayer3WaveFormat& source, WaveFormatEx* pcmFormat) override;
    uint32_t GetOutputSize(uint32_t sourceSize) override;
    void Convert(Mode mode, const uint8_t* source, uint32_t sourceSize, uint8_t* output, uint32_t outputSize,
                 uint32_t* sourceUsed, uint32_t* outputUsed) override;

private:
    void Close();
    void OpenStream();

    MpegLayer3WaveFormat mSource{};
    WaveFormatEx mPCMFormat{};
    void* mStream = nullptr;  // HACMSTREAM
};

}  // namespace zv::detail
