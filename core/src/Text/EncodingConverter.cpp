/*
 * Converts successive pieces of text between two configurable encodings and returns the result in
 * a buffer it reuses. Setting an encoding only marks a change; the next Convert builds the codecs
 * and later calls keep them, so a character split between two calls can be completed. Convert
 * sizes the output for the worst case, runs the codecs in chunks or in one pass, and then trims
 * the buffer to the written length.
 */
#include "Text/EncodingConverter.h"

#include "Base/Exception.h"
#include "Text/ChunkedConversion.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace zv {

EncodingConverter::EncodingConverter() = default;

EncodingConverter::~EncodingConverter() = default;

void EncodingConverter::SetDestinationEncoding(Encoding* encoding)
{
    mDestinationEncoding = encoding;
    // Set even when the encoding is the same as before: the next Convert then starts with new
    // codecs and loses any pending character.
    mEncodingsChanged = true;
}

void EncodingConverter::SetSourceEncoding(Encoding* encoding)
{
    mSourceEncoding = encoding;
    mEncodingsChanged = true;
}

void EncodingConverter::CheckUpdateEncoderDecoder()
{
    // Reusing the codecs is what carries their state from one call to the next.
    if (!mEncodingsChanged && mEncoder != nullptr && mDecoder != nullptr) {
        return;
    }
    if (mDestinationEncoding == nullptr) {
        ZV_THROW(InvalidOperationException("DestinationEncoding is not set."));
    }
    if (mSourceEncoding == nullptr) {
        ZV_THROW(InvalidOperationException("SourceEncoding is not set."));
    }
    // Both are created before either member is replaced. If one creation throws, the old pair and
    // the change flag remain, and the next call tries again.
    std::unique_ptr<Encoder> encoder(mDestinationEncoding->CreateEncoder());
    std::unique_ptr<Decoder> decoder(mSourceEncoding->CreateDecoder());
    mEncoder = std::move(encoder);
    mDecoder = std::move(decoder);
    mEncodingsChanged = false;
}

const ByteBuffer& EncodingConverter::Convert(const void* data, int byteCount, EncodingConversionResult* outResult)
{
    if (byteCount < 0 || (data == nullptr && byteCount > 0)) {
        ZV_THROW(ArgumentException("No source of %d bytes", byteCount));
    }
    // Must come before the encodings are used below, as it throws when one of them is not set.
    CheckUpdateEncoderDecoder();
    const int terminator = mOptions.NullTerminated ? mDestinationEncoding->GetMinByteCount() : 0;
    const int required = Encoding::GetConversionRequiredByteCount(mSourceEncoding, mDestinationEncoding, byteCount);
    // Written as a subtraction because the sum itself could overflow an int.
    if (required > std::numeric_limits<int>::max() - terminator) {
        ZV_THROW(OverflowException());
    }
    const int size = required + terminator;
    // The reserve is a bound, not the text: only the terminator behind what
    // was written is cleared.
    mOutputBuffer.Resize(static_cast<size_t>(size), false);
    EncodingConversionResult result;
    // A decoder that can keep a partial character may be fed in chunks; any other gets the whole
    // input in one call.
    if (mDecoder->CanRemain()) {
        // Room for the terminator stays behind the text.
        detail::ConvertChunked(data, byteCount, mDecoder.get(), mOutputBuffer.GetData(), size - terminator,
                               mEncoder.get(), &result);
    } else {
        const int64_t unitCount = (static_cast<int64_t>(byteCount) / mSourceEncoding->GetMinByteCount() + 1) * 2;
        // Half the int range, because each unit takes two bytes. Ten input bytes with a minimum of
        // 1 give 22 units, or 44 bytes.
        if (unitCount > std::numeric_limits<int>::max() / 2) {
            ZV_THROW(OverflowException());
        }
        const int units = static_cast<int>(unitCount);
        mWorkBuffer.Resize(static_cast<size_t>(units) * 2, false);
        WChar* work = reinterpret_cast<WChar*>(mWorkBuffer.GetData());
        int unitBytes = 0;
        int decodedChars = 0;
        mDecoder->ConvertToUTF16(data, byteCount, work, units, unitBytes, decodedChars);
        mEncoder->ConvertFromUTF16(work, unitBytes / 2, mOutputBuffer.GetData(), size - terminator, result.BytesUsed,
                                   result.CharsUsed);
        result.UsedDefaultChar = mDecoder->UsedDefaultCharCount() > 0 || mEncoder->UsedDefaultCharCount() > 0;
    }
    std::memset(mOutputBuffer.GetData() + result.BytesUsed, 0, static_cast<size_t>(terminator));
    // The terminator lies just behind the reported length and is not in BytesUsed, unlike in
    // Encoding::Convert.
    mOutputBuffer.Resize(static_cast<size_t>(result.BytesUsed), false);
    mLastResult = result;
    if (outResult != nullptr) {
        *outResult = result;
    }
    // Refers to the member buffer, which the next call overwrites; a caller that needs the text
    // longer must copy it.
    return mOutputBuffer;
}

}  // namespace zv
