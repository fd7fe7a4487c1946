/*
 * Hands out the shared encoding objects and converts text from one encoding to another by way of
 * UTF-16. The overloads returning a ByteBuffer decode the whole text into a work buffer and then
 * encode it, so they demand that the text ends on a character boundary. The overloads with a
 * caller's buffer go through ConvertChunked, which works in small pieces and depends on the
 * decoder to keep a character split between two pieces.
 */
#include "Text/Encoding.h"

#include "Base/Assert.h"
#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "Text/ASCIIEncoding.h"
#include "Text/ChunkedConversion.h"
#include "Text/DBCSEncoding.h"
#include "Text/EUCJPEncoding.h"
#include "Text/UTF16Encoding.h"
#include "Text/UTF32Encoding.h"
#include "Text/UTF8Encoding.h"
#include "Text/Win32CodePageEncoding.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace zv {

namespace {

// Input taken per round by ConvertChunked. A cut after this many bytes can fall inside a
// character.
constexpr int kChunkBytes = 512;
// Room for a chunk's characters, two units a byte where a fallback
// character above U+FFFF stands for each, and for a character pending from
// the chunk before.
constexpr int kChunkUnits = 2 * kChunkBytes + 8;

void CheckEncoding(const Encoding* encoding)
{
    if (encoding == nullptr) {
        ZV_THROW(ArgumentException("The encoding is null."));
    }
}

// A size for an int count or an int-sized buffer; beyond that the
// conversion cannot be expressed.
int CheckedSize(int64_t size)
{
    // Callers multiply in 64 bits and pass the result here, so an overflow is caught before it can
    // wrap into a small buffer size.
    if (size > std::numeric_limits<int>::max()) {
        ZV_THROW(OverflowException());
    }
    return static_cast<int>(size);
}

void CheckSource(const void* src, int byteCount)
{
    // A null source is accepted together with a count of zero.
    if (byteCount < 0 || (src == nullptr && byteCount > 0)) {
        ZV_THROW(ArgumentException("No source of %d bytes", byteCount));
    }
}

}  // namespace

int Encoding::CheckPreamble(const void* buffer, int size) const
{
    ZV_ASSERT(buffer != nullptr);
    const char* preamble = GetPreamble();
    if (preamble == nullptr) {
        return 0;
    }
    // Measured as a C string, so a preamble ends at its first zero byte.
    const int length = static_cast<int>(std::strlen(preamble));
    // The size is compared first, so memcmp does not read past a short buffer. The result is the
    // number of bytes to skip, 0 when the preamble is absent.
    return size >= length && std::memcmp(buffer, preamble, static_cast<size_t>(length)) == 0 ? length : 0;
}

Encoding* Encoding::GetSystemMultiByteEncoding()
{
    // Built on the first call and shared afterwards; callers must not delete it.
    static Win32CodePageEncoding encoding(Win32CodePageEncoding::kThreadCodePage);
    return &encoding;
}

Encoding* Encoding::GetSeparateSystemMultiByteEncoding()
{
    // A second object with the same settings, so its address differs from that of
    // GetSystemMultiByteEncoding.
    static Win32CodePageEncoding encoding(Win32CodePageEncoding::kThreadCodePage);
    return &encoding;
}

Encoding* Encoding::GetWideCharEncoding()
{
    static UTF16Encoding encoding;
    return &encoding;
}

Encoding* Encoding::GetUTF16Encoding()
{
    static UTF16Encoding encoding;
    return &encoding;
}

Encoding* Encoding::GetTCharEncoding()
{
    return GetSystemMultiByteEncoding();
}

Encoding* Encoding::GetUTF8Encoding()
{
    // GetEncoding keeps its own UTF-8 object for type 2, built with true, so the two pointers are
    // not interchangeable.
    static UTF8Encoding encoding(false);
    return &encoding;
}

Encoding* Encoding::GetUTF32Encoding()
{
    static UTF32Encoding encoding;
    return &encoding;
}

template<>
Encoding* Encoding::GetEncodingFor<char>()
{
    return GetSystemMultiByteEncoding();
}

template<>
Encoding* Encoding::GetEncodingFor<WChar>()
{
    return GetWideCharEncoding();
}

Encoding* Encoding::GetEncoding(EncodingType type)
{
    // For types handled by DBCSEncoding, the type number is passed on as the table row.
    switch (static_cast<int>(type)) {
    case 1: {
        static ASCIIEncoding encoding;
        return &encoding;
    }
    case 2: {
        static UTF8Encoding encoding(true);
        return &encoding;
    }
    case 8: {
        static DBCSEncoding encoding(8);
        return &encoding;
    }
    case 9: {
        static EUCJPEncoding encoding;
        return &encoding;
    }
    case 10: {
        static DBCSEncoding encoding(10);
        return &encoding;
    }
    case 11: {
        static DBCSEncoding encoding(11);
        return &encoding;
    }
    case 12: {
        // The double-byte row of this number is empty: the constructor throws.
        static DBCSEncoding encoding(12);
        // Not reached. A static whose constructor throws stays unbuilt, so each later call tries
        // again and throws again.
        return &encoding;
    }
    default:
        ZV_THROW(ArgumentException("Unknown encoding type %d", static_cast<int>(type)));
    }
}

int Encoding::GetConversionRequiredByteCount(const Encoding* from, const Encoding* to, int byteCount)
{
    CheckEncoding(from);
    CheckEncoding(to);
    // An upper bound: the characters that fit in the input, plus one for the remainder lost in the
    // division, times the longest output form. Ten bytes with a minimum of 1 and a maximum of 3
    // give 11 * 3 = 33.
    return CheckedSize((static_cast<int64_t>(byteCount) / from->GetMinByteCount() + 1) * to->GetMaxByteCount());
}

ByteBuffer Encoding::Convert(const void* src, int srcByteCount, const Encoding* srcEncoding,
                             const Encoding* dstEncoding, const EncodingConversionOptions& options,
                             EncodingConversionResult* outResult)
{
    CheckEncoding(srcEncoding);
    CheckEncoding(dstEncoding);
    // The codecs are fresh for each call and are released even when the conversion throws.
    const std::unique_ptr<Decoder> decoder(srcEncoding->CreateDecoder());
    const std::unique_ptr<Encoder> encoder(dstEncoding->CreateEncoder());
    return Convert(src, srcByteCount, decoder.get(), encoder.get(), options, outResult);
}

ByteBuffer Encoding::Convert(const void* src, int srcByteCount, Decoder* decoder, Encoder* encoder,
                             const EncodingConversionOptions& options, EncodingConversionResult* outResult)
{
    if (decoder == nullptr || encoder == nullptr) {
        ZV_THROW(ArgumentException("The decoder or the encoder is null."));
    }
    CheckSource(src, srcByteCount);
    // Stricter than CheckSource: here null is refused even with a count of zero.
    if (src == nullptr) {
        ZV_THROW(ArgumentException("The source is null."));
    }
    int64_t characters = static_cast<int64_t>(srcByteCount) / decoder->GetMinByteCount() + 1;
    if (options.NullTerminated) {
        ++characters;
    }
    // Two units for each possible character, plus one: ten bytes with a minimum of 1 make 11
    // characters and room for 23 units.
    const int unitRoom = CheckedSize(characters * 2 + 1);
    ByteBuffer work(static_cast<size_t>(unitRoom) * 2, false);
    WChar* units = reinterpret_cast<WChar*>(work.GetData());
    int unitBytes = 0;
    int decodedChars = 0;
    decoder->ConvertToUTF16(src, srcByteCount, units, unitRoom, unitBytes, decodedChars);
    // Sized from the units the decoder really wrote: a fallback character
    // above U+FFFF makes two of them from one byte, and no encoder writes
    // more than its maximum per unit. The terminator comes on top.
    const int zeros = options.NullTerminated ? encoder->GetMinByteCount() : 0;
    const int outputRoom = CheckedSize((static_cast<int64_t>(unitBytes / 2) + 1) * encoder->GetMaxByteCount());
    ByteBuffer output(static_cast<size_t>(outputRoom) + static_cast<size_t>(zeros), false);
    int bytesUsed = 0;
    int charsUsed = 0;
    // Only outputRoom is offered to the encoder, so the bytes set aside for the terminator stay
    // free.
    encoder->ConvertFromUTF16(units, unitBytes / 2, output.GetData(), outputRoom, bytesUsed, charsUsed);
    // The whole text is here: a character still pending was cut off.
    if (!decoder->Completed() || !encoder->Completed()) {
        // A lead byte at the end of the text leads here, because the decoder holds it back instead
        // of writing a fallback.
        ZV_THROW(EncodingException("The text ends inside a character."));
    }
    if (options.NullTerminated) {
        std::memset(output.GetData() + bytesUsed, 0, static_cast<size_t>(zeros));
        // The terminator is part of the reported byte count and of the returned buffer, but not of
        // CharsUsed.
        bytesUsed += zeros;
    }
    if (outResult != nullptr) {
        outResult->BytesUsed = bytesUsed;
        outResult->CharsUsed = charsUsed;
        outResult->UsedDefaultChar = decoder->UsedDefaultCharCount() > 0 || encoder->UsedDefaultCharCount() > 0;
    }
    // Cuts the buffer from its upper bound to the bytes really written.
    output.Resize(static_cast<size_t>(bytesUsed));
    return output;
}

void Encoding::Convert(const void* src, int srcByteCount, const Encoding* srcEncoding, void* dst, int dstByteCount,
                       const Encoding* dstEncoding, EncodingConversionResult* outResult)
{
    CheckEncoding(srcEncoding);
    CheckEncoding(dstEncoding);
    const std::unique_ptr<Decoder> decoder(srcEncoding->CreateDecoder());
    const std::unique_ptr<Encoder> encoder(dstEncoding->CreateEncoder());
    // The temporary codecs go away after this call, so a character left pending at the end of the
    // source is dropped with them.
    Convert(src, srcByteCount, decoder.get(), dst, dstByteCount, encoder.get(), outResult);
}

void Encoding::Convert(const void* src, int srcByteCount, Decoder* srcDecoder, void* dst, int dstByteCount,
                       Encoder* destEncoder, EncodingConversionResult* outResult)
{
    ZV_ASSERT(srcDecoder != 0);
    // A chunk may end inside a character, so the decoder must be able to keep the first part.
    ZV_ASSERT(srcDecoder->CanRemain());
    ZV_ASSERT(destEncoder != 0);
    ZV_ASSERT(destEncoder->CanRemain());
    detail::ConvertChunked(src, srcByteCount, srcDecoder, dst, dstByteCount, destEncoder, outResult);
}

}  // namespace zv

namespace zv::detail {

void ConvertChunked(const void* src, int srcByteCount, Decoder* srcDecoder, void* dst, int dstByteCount,
                    Encoder* destEncoder, EncodingConversionResult* outResult)
{
    ZV_ASSERT(srcDecoder != 0);
    // Asked of the decoder alone, since the chunks are cut in its input; the encoder is handed
    // whatever units came out.
    ZV_ASSERT(srcDecoder->CanRemain());
    ZV_ASSERT(destEncoder != 0);
    CheckSource(src, srcByteCount);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dst);
    int inLeft = srcByteCount;
    int outLeft = dstByteCount;
    int bytesUsed = 0;
    int charsUsed = 0;
    WChar units[kChunkUnits];
    // Ends when either side runs out. Completed is not consulted, so a character cut off at the
    // end of the source stays in the decoder for a following call.
    while (inLeft > 0 && outLeft > 0) {
        // A source of 1000 bytes is taken as 512 and then 488.
        const int chunk = inLeft < kChunkBytes ? inLeft : kChunkBytes;
        int unitBytes = 0;
        int decodedChars = 0;
        srcDecoder->ConvertToUTF16(in, chunk, units, kChunkUnits, unitBytes, decodedChars);
        int written = 0;
        int encodedChars = 0;
        // The encoder is given just the space still left in dst, which shrinks from round to
        // round.
        destEncoder->ConvertFromUTF16(units, unitBytes / 2, out, outLeft, written, encodedChars);
        in += chunk;
        inLeft -= chunk;
        out += written;
        outLeft -= written;
        bytesUsed += written;
        charsUsed += encodedChars;
    }
    if (outResult != nullptr) {
        outResult->BytesUsed = bytesUsed;
        outResult->CharsUsed = charsUsed;
        outResult->UsedDefaultChar =
            srcDecoder->UsedDefaultCharCount() > 0 || destEncoder->UsedDefaultCharCount() > 0;
    }
}

}  // namespace zv::detail
