#pragma once

#include "Base/ByteBuffer.h"
#include "Text/Encoding.h"

#include <memory>

namespace zv {

// Converts buffer after buffer from one encoding to another with one
// decoder and one encoder, so that a character cut at the end of one buffer
// joins the next. It belongs to one thread at a time.
class EncodingConverter
{
public:
    EncodingConverter();
    ~EncodingConverter();
    EncodingConverter(const EncodingConverter&) = delete;
    EncodingConverter& operator=(const EncodingConverter&) = delete;

    // The encodings are borrowed; changing either starts a new stream.
    void SetDestinationEncoding(Encoding* encoding);
    Encoding* GetDestinationEncoding() const { return mDestinationEncoding; }
    void SetSourceEncoding(Encoding* encoding);
    Encoding* GetSourceEncoding() const { return mSourceEncoding; }
    void SetConversionOptions(const EncodingConversionOptions& options) { mOptions = options; }

    // The result stays valid and unchanged until the next call. With
    // NullTerminated, zero bytes follow the text in memory (outside the size).
    const ByteBuffer& Convert(const void* data, int byteCount, EncodingConversionResult* outResult = nullptr);

    const ByteBuffer& GetLastBuffer() const { return mOutputBuffer; }
    const EncodingConversionResult& GetLastResult() const { return mLastResult; }

private:
    void CheckUpdateEncoderDecoder();

    Encoding* mDestinationEncoding = nullptr;
    Encoding* mSourceEncoding = nullptr;
    std::unique_ptr<Encoder> mEncoder;
    std::unique_ptr<Decoder> mDecoder;
    ByteBuffer mOutputBuffer;
    EncodingConversionOptions mOptions;
    EncodingConversionResult mLastResult;
    ByteBuffer mWorkBuffer;
    bool mEncodingsChanged = false;
};

}  // namespace zv
