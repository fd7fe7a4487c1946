/*
 * Converts between little-endian UTF-32 bytes and UTF-16 units, with input that may be cut at any
 * point between calls. The decoder holds back the bytes of an unfinished character and the encoder
 * holds back a high surrogate; the next call deals with what is held before it goes on, and
 * Completed tells whether anything is held. A value with no valid form can be replaced by the
 * fallback character, and each replacement is counted. Reset drops the held input and the count
 * but leaves the fallback as it is.
 */
#include "Text/UTF32Encoding.h"

#include "Text/BasicCodec.h"
#include "Text/UnicodeUtils.h"

namespace zv {

class UTF32Encoding::UTF32Decoder final : public detail::BasicCodec<Decoder>
{
public:
    UTF32Decoder() : BasicCodec(4, 4) {}

    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(input);
        detail::ConversionOutput<WChar> out(output, outputElementSize);
        int i = 0;
        // With three bytes held and six arriving, the first completes the held character, the next
        // four form another and the last is held. A throw from Write leaves the count at 4, so the
        // bound keeps the next call from storing past mPending.
        while (mPendingCount > 0 && mPendingCount < 4 && i < inputByteSize) {
            mPending[mPendingCount++] = bytes[i++];
        }
        if (mPendingCount == 4) {
            Write(mPending, out);
            mPendingCount = 0;
        }
        for (; i + 3 < inputByteSize; i += 4) {
            Write(bytes + i, out);
        }
        while (i < inputByteSize) {
            mPending[mPendingCount++] = bytes[i++];
        }
        out.Report(outBytesUsed, outCharsUsed);
    }

    bool Completed() const override { return mPendingCount == 0; }

    void Reset() override
    {
        mUsedDefaultCharCount = 0;
        mPendingCount = 0;
    }

private:
    void Write(const uint8_t* b, detail::ConversionOutput<WChar>& out)
    {
        // The lowest byte comes first: 00 F6 01 00 gives U+1F600. Each byte is widened to an
        // unsigned type before its shift, so b[3] << 24 cannot overflow an int.
        const char32_t codePoint = static_cast<char32_t>(b[0]) | static_cast<char32_t>(b[1]) << 8 |
                                   static_cast<char32_t>(b[2]) << 16 | static_cast<char32_t>(b[3]) << 24;
        UTFConversionOptions options;
        // A fallback of 0 makes the conversion strict: surrogate values and values past U+10FFFF
        // are then refused instead of replaced.
        options.ReplacementChar = mFallbackReplacementChar;
        const UTFConversionResult result =
            UnicodeUtils::ConvertCharUTF32toUTF16(codePoint, out.Position(), out.End(), &options);
        if (!detail::Converted(result)) {
            ThrowNotACharacter();
        }
        mUsedDefaultCharCount += options.ReplacedCharCount;
        out.CountChar();
    }

    // Apart from Write, so that Write stays small enough to be inlined.
    [[noreturn]] static void ThrowNotACharacter() { ZV_THROW(EncodingException()); }

    uint8_t mPending[4] = {};
    int mPendingCount = 0;
};

class UTF32Encoding::UTF32Encoder final : public detail::BasicCodec<Encoder>
{
public:
    UTF32Encoder() : BasicCodec(4, 4) {}

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        detail::ConversionOutput<uint8_t> out(output, outputByteSize);
        for (int i = 0; i < inputElementSize; ++i) {
            const uint32_t unit = static_cast<uint16_t>(input[i]);
            if (mPendingHighSurrogate != 0) {
                const WChar pair[2] = {static_cast<WChar>(mPendingHighSurrogate), input[i]};
                mPendingHighSurrogate = 0;
                if (!detail::IsLowSurrogate(unit)) {
                    Substitute(out);
                    out.CountChar();
                    // Only the held surrogate is replaced. Stepping back makes the loop take this
                    // unit again with nothing held, so D83D 0041 gives the fallback and then
                    // U+0041.
                    --i;
                    continue;
                }
                Write(pair, 2, out);
            } else if (detail::IsHighSurrogate(unit)) {
                mPendingHighSurrogate = unit;
                continue;
            } else if (detail::IsLowSurrogate(unit)) {
                Substitute(out);
            } else {
                Write(&input[i], 1, out);
            }
            out.CountChar();
        }
        out.Report(outBytesUsed, outCharsUsed);
    }

    bool Completed() const override { return mPendingHighSurrogate == 0; }

    void Reset() override
    {
        mUsedDefaultCharCount = 0;
        mPendingHighSurrogate = 0;
    }

private:
    static void Put(char32_t codePoint, detail::ConversionOutput<uint8_t>& out)
    {
        // Room for the whole character is asked for once, ahead of the first byte. U+1F600 then
        // goes out as 00 F6 01 00.
        out.RequireRoom(4);
        for (int shift = 0; shift < 32; shift += 8) {
            out.PutUnchecked(codePoint >> shift);
        }
    }

    static void Write(const WChar* units, int count, detail::ConversionOutput<uint8_t>& out)
    {
        Put(detail::CodePointOf(units, count), out);
    }

    // A surrogate without its partner.
    void Substitute(detail::ConversionOutput<uint8_t>& out)
    {
        Put(static_cast<char32_t>(detail::RequireFallback(mFallbackReplacementChar)), out);
        ++mUsedDefaultCharCount;
    }

    // 0 means that nothing is held; it cannot be mistaken for a high surrogate, which is at least
    // 0xD800.
    uint32_t mPendingHighSurrogate = 0;
};

UTF32Encoding::UTF32Encoding(bool bigEndian, bool byteOrderMark) : mBigEndian(bigEndian), mByteOrderMark(byteOrderMark)
{
    if (bigEndian) {
        ZV_THROW(NotImplementedException("Big-endian UTF-32"));
    }
}

Decoder* UTF32Encoding::CreateDecoder() const
{
    return new UTF32Decoder();
}

Encoder* UTF32Encoding::CreateEncoder() const
{
    return new UTF32Encoder();
}

const char* UTF32Encoding::GetPreamble() const
{
    ZV_THROW(NotImplementedException("UTF-32 preamble"));
}

// A rest of fewer than four bytes is dropped, so 10 bytes count as 2 characters. The values are
// not checked.
int UTF32Encoding::GetCharacterCount(const void*, int byteCount) const
{
    return byteCount / 4;
}

int UTF32Encoding::GetLeadExtraLength(const void*, int) const
{
    return 0;
}

}  // namespace zv
