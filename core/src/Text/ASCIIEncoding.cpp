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
        for (int i = 0; i < inputByteSize; ++i) {
            const uint8_t b = bytes[i];
            output[i] = static_cast<WChar>(b < 0x80 ? b : detail::RequireFallback(mFallbackReplacementChar));
        }
        outBytesUsed = inputByteSize * 2;
        outCharsUsed = inputByteSize;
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
    return byteCount;
}

int ASCIIEncoding::GetLeadExtraLength(const void*, int) const
{
    return 0;
}

}  // namespace zv
