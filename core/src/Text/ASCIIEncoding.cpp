/*
 * Converts between ASCII bytes and UTF-16 one element at a time, with no state kept between calls.
 * Values below 0x80 pass unchanged, and others become the codec's fallback character or, when that
 * is 0, raise an exception. Room is checked before the first write, on the basis of one output
 * element per input element.
 */
#include "Text/ASCIIEncoding.h"

#include "Text/BasicCodec.h"

#include <cstdint>

namespace zv {

// Neither ASCII codec counts its substitutions.
class ASCIIEncoding::ASCIIDecoder final : public detail::BasicCodec<Decoder>
{
public:
    ASCIIDecoder() : BasicCodec(1, 1) {}

    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        detail::RequireRoom(outputElementSize, inputByteSize);
        const uint8_t* bytes = static_cast<const uint8_t*>(input);
        detail::ConversionOutput<WChar> out(output, outputElementSize);
        for (int i = 0; i < inputByteSize; ++i) {
            const uint8_t b = bytes[i];
            if (b < 0x80) {
                out.Put(b);
            } else {
                // The fallback is looked at only here, so pure ASCII input converts even when none
                // is set.
                PutFallbackChar(out);
            }
        }
        outBytesUsed = out.GetByteCount();
        // Counts one character per input byte, even where the fallback took two units.
        outCharsUsed = inputByteSize;
    }

private:
    // A fallback character above U+FFFF takes a surrogate pair.
    void PutFallbackChar(detail::ConversionOutput<WChar>& out)
    {
        const uint32_t fallback = static_cast<uint32_t>(detail::RequireFallback(mFallbackReplacementChar));
        if (fallback < 0x10000) {
            out.Put(fallback);
            return;
        }
        if (fallback > 0x10FFFF) {
            ZV_THROW(EncodingException());
        }
        // Splits the 20 bits above 0x10000 into two halves: 0x1F600 leaves 0xF600, which gives
        // 0xD83D and then 0xDE00. The extra unit exceeds the room checked at the start, so Put's
        // own check guards it.
        out.Put(0xD800 + ((fallback - 0x10000) >> 10));
        out.Put(0xDC00 + ((fallback - 0x10000) & 0x3FF));
    }
};

class ASCIIEncoding::ASCIIEncoder final : public detail::BasicCodec<Encoder>
{
public:
    ASCIIEncoder() : BasicCodec(1, 1) {}

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        detail::RequireRoom(outputByteSize, inputElementSize);
        uint8_t* bytes = static_cast<uint8_t*>(output);
        for (int i = 0; i < inputElementSize; ++i) {
            const uint32_t unit = static_cast<uint16_t>(input[i]);
            // Each unit yields exactly one byte, so input and output share the index and the check
            // above covers every write.
            bytes[i] = static_cast<uint8_t>(unit < 0x80 ? unit : detail::RequireFallback(mFallbackReplacementChar));
        }
        outBytesUsed = inputElementSize;
        outCharsUsed = inputElementSize;
    }
};

Decoder* ASCIIEncoding::CreateDecoder() const
{
    return new ASCIIDecoder();
}

Encoder* ASCIIEncoding::CreateEncoder() const
{
    return new ASCIIEncoder();
}

int ASCIIEncoding::GetCharacterCount(const void*, int byteCount) const
{
    // Each byte is one character, so the data need not be read.
    return byteCount;
}

int ASCIIEncoding::GetLeadExtraLength(const void*, int) const
{
    // No ASCII byte starts a longer sequence, so there are never further bytes to wait for.
    return 0;
}

}  // namespace zv
