/*
 * Converts between little-endian UTF-16 bytes and WChar units, and counts characters with a
 * surrogate pair taken as one. The decoder carries an odd byte and an unpaired high surrogate from
 * one call to the next, so input may be cut anywhere, while the encoder and the counting methods
 * see only the text they are given. Decoding replaces lone surrogates with the fallback character;
 * GetCharacterCount throws on them instead.
 */
#include "Text/UTF16Encoding.h"

#include "Text/BasicCodec.h"

#include <cstring>

namespace zv {

class UTF16Encoding::UTF16Decoder final : public detail::BasicCodec<Decoder>
{
public:
    UTF16Decoder() : BasicCodec(2, 4) {}

    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(input);
        detail::ConversionOutput<WChar> out(output, outputElementSize);
        int i = 0;
        // The byte left by the last call is the low half of a unit whose high half comes first
        // here: a kept 0x41 followed by 0x00 gives 0x0041. Empty input leaves it waiting.
        if (mOddByte >= 0 && inputByteSize > 0) {
            TakeUnit(static_cast<uint32_t>(mOddByte) | static_cast<uint32_t>(bytes[0]) << 8, out);
            mOddByte = -1;
            i = 1;
        }
        for (; i + 1 < inputByteSize; i += 2) {
            TakeUnit(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8, out);
        }
        // One byte is left when the pairs don't come out even. With a kept byte and 4 new ones,
        // byte 0 completes the old unit, bytes 1 and 2 form the next, and byte 3 is kept.
        if (i < inputByteSize) {
            mOddByte = bytes[i];
        }
        out.Report(outBytesUsed, outCharsUsed);
    }

    // False at the end of the input means the text stopped inside a unit or a surrogate pair.
    bool Completed() const override { return mPendingHighSurrogate == 0 && mOddByte < 0; }

    void Reset() override
    {
        mUsedDefaultCharCount = 0;
        mOddByte = -1;
        mPendingHighSurrogate = 0;
    }

private:
    void TakeUnit(uint32_t unit, detail::ConversionOutput<WChar>& out)
    {
        if (mPendingHighSurrogate != 0) {
            if (detail::IsLowSurrogate(unit)) {
                // Room for both halves is claimed before either is written, so a pair is never
                // split in the output.
                out.RequireRoom(2);
                out.PutUnchecked(mPendingHighSurrogate);
                out.PutUnchecked(unit);
                mPendingHighSurrogate = 0;
                out.CountChar();
                return;
            }
            // The unit after a lone high surrogate stands for itself.
            Substitute(out);
        }
        // Nothing is written or counted yet, as the next unit decides whether this is a pair.
        if (detail::IsHighSurrogate(unit)) {
            mPendingHighSurrogate = unit;
        } else if (detail::IsLowSurrogate(unit)) {
            Substitute(out);
        } else {
            out.Put(unit);
            out.CountChar();
        }
    }

    // A surrogate without its partner.
    void Substitute(detail::ConversionOutput<WChar>& out)
    {
        // Fetched before any state changes or output is written.
        const int fallback = detail::RequireFallback(mFallbackReplacementChar);
        mPendingHighSurrogate = 0;
        out.Put(static_cast<uint32_t>(fallback));
        out.CountChar();
        ++mUsedDefaultCharCount;
    }

    int mOddByte = -1;
    uint32_t mPendingHighSurrogate = 0;
};

// Keeps nothing between calls, so a surrogate pair must not be cut.
class UTF16Encoding::UTF16Encoder final : public detail::BasicCodec<Encoder>
{
public:
    UTF16Encoder() : BasicCodec(2, 4) {}

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        const int byteCount = inputElementSize * 2;
        if (outputByteSize < byteCount) {
            ZV_THROW(ArgumentException("The output holds %d bytes, %d are needed.", outputByteSize, byteCount));
        }
        // Counting precedes the copy, so the output is still untouched if it throws.
        const int chars = detail::CountCharsStrict(input, inputElementSize);
        // memcpy must not get null pointers, even for zero bytes.
        if (byteCount > 0) {
            std::memcpy(output, input, static_cast<size_t>(byteCount));
        }
        outBytesUsed = byteCount;
        outCharsUsed = chars;
    }
};

UTF16Encoding::UTF16Encoding(bool bigEndian, bool byteOrderMark) : mBigEndian(bigEndian), mByteOrderMark(byteOrderMark)
{
    if (bigEndian) {
        ZV_THROW(NotImplementedException("Big-endian UTF-16"));
    }
}

Decoder* UTF16Encoding::CreateDecoder() const
{
    // Each call gives a new object with its own carried state; the caller has to delete it.
    return new UTF16Decoder();
}

Encoder* UTF16Encoding::CreateEncoder() const
{
    return new UTF16Encoder();
}

const char* UTF16Encoding::GetPreamble() const
{
    ZV_THROW(NotImplementedException("UTF-16 preamble"));
}

int UTF16Encoding::GetCharacterCount(const void* bytes, int byteCount) const
{
    if (byteCount % 2 != 0) {
        ZV_THROW(EncodingException());
    }
    // Read byte by byte: the text may start at an odd address.
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    const int units = byteCount / 2;
    int chars = 0;
    for (int i = 0; i < units; ++i, ++chars) {
        const uint32_t unit = static_cast<uint32_t>(b[2 * i]) | static_cast<uint32_t>(b[2 * i + 1]) << 8;
        if (detail::IsLowSurrogate(unit)) {
            ZV_THROW(EncodingException());
        }
        if (detail::IsHighSurrogate(unit)) {
            // Units D83D DE00 0041 count as 2 characters: the extra step of i skips DE00.
            if (i + 1 >= units ||
                !detail::IsLowSurrogate(static_cast<uint32_t>(b[2 * i + 2]) | static_cast<uint32_t>(b[2 * i + 3]) << 8)) {
                ZV_THROW(EncodingException());
            }
            ++i;
        }
    }
    return chars;
}

// Looks at the first unit only: a high surrogate needs one more unit, hence 1. The low surrogate
// itself isn't checked.
int UTF16Encoding::GetLeadExtraLength(const void* bytes, int byteCount) const
{
    if (byteCount < 2) {
        return 0;
    }
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    return detail::IsHighSurrogate(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8) ? 1 : 0;
}

}  // namespace zv
