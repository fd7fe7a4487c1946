/*
 * Converts between UTF-8 and UTF-16 in chunks that may split a character, and answers questions
 * about the signature and character counts. Each codec first tries a fast run over plain,
 * well-formed input, and handles one byte or unit at a time where that run stops. The slow path
 * owns the held input and the replacement of ill-formed text. While something is held the fast run
 * is skipped, because the next byte or unit decides what becomes of it. Both decoder paths clear a
 * shared flag once the stream has started, so that a signature is skipped only at the very
 * beginning.
 */
#include "Text/UTF8Encoding.h"

#include "Text/BasicCodec.h"
#include "Text/UnicodeUtils.h"

#include <cstdint>
#include <cstring>

namespace zv {

namespace {

using UTF8Char = UnicodeUtils::UTF8Char;

const char kSignature[] = "\xEF\xBB\xBF";
// The three signature bytes decode to this value: 0xF000 | 0x0EC0 | 0x003F = 0xFEFF.
constexpr char32_t kSignatureChar = 0xFEFF;

[[noreturn]] void ThrowIllegal()
{
    ZV_THROW(EncodingException("Illegal UTF-8 char."));
}

bool IsTrailByte(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

int TrailingBytesOf(const UTF8Char* lead)
{
    // Non-strict, over a range long enough for any announced length: only the
    // lead byte is looked at.
    const UTF8Char* end = lead + 8;
    int trail = 0;
    UnicodeUtils::CheckUTF8TrailingBytes(lead, end, false, &trail);
    return trail;
}

// The fallback matters only when codePoint is a surrogate or lies past U+10FFFF; a fallback of 0
// has such a value refused. A code point above U+FFFF takes two units but counts as one character.
void WriteCodePoint(char32_t codePoint, detail::ConversionOutput<WChar>& out, int fallback)
{
    UTFConversionOptions options;
    options.ReplacementChar = fallback;
    if (!detail::Converted(UnicodeUtils::ConvertCharUTF32toUTF16(codePoint, out.Position(), out.End(), &options))) {
        ThrowIllegal();
    }
    out.CountChar();
}

}  // namespace

class UTF8Encoding::UTF8Decoder final : public detail::BasicCodec<Decoder>
{
public:
    explicit UTF8Decoder(bool byteOrderMark) : BasicCodec(1, 6), mByteOrderMark(byteOrderMark) {}

    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(input);
        detail::ConversionOutput<WChar> out(output, outputElementSize);
        int i = 0;
        while (i < inputByteSize) {
            if (mPendingCount == 0) {
                const int taken = DecodeWellFormed(bytes + i, inputByteSize - i, out);
                if (taken > 0) {
                    i += taken;
                    continue;
                }
            }
            // Sequences split between calls, ill-formed input, the signature
            // and a full output take the byte-wise path.
            DecodeByte(bytes[i], out);
            ++i;
        }
        out.Report(outBytesUsed, outCharsUsed);
    }

    bool Completed() const override { return mPendingCount == 0; }

    void Reset() override
    {
        mUsedDefaultCharCount = 0;
        mAtStreamStart = true;
        mPendingCount = 0;
        mRemainingTrailBytes = 0;
    }

private:
    // Decodes the well-formed characters at the start of the input while
    // they fit, with no call per byte; returns the bytes taken. Stops before
    // anything the byte-wise path must judge.
    int DecodeWellFormed(const uint8_t* begin, int size, detail::ConversionOutput<WChar>& out)
    {
        const uint8_t* p = begin;
        const uint8_t* const end = begin + size;
        // This is a reference, so each write moves the position inside out and the byte-wise path
        // continues right behind the last unit.
        WChar*& o = out.Position();
        WChar* const outEnd = out.End();
        int chars = 0;
        while (p < end) {
            // Eight ASCII bytes at a time.
            while (end - p >= 8 && outEnd - o >= 8) {
                uint64_t word;
                // Copying the bytes lets p have any alignment.
                std::memcpy(&word, p, 8);
                // Bytes from 0x80 up have their top bit set, so one test covers all eight,
                // whatever the byte order of the machine. If one is found, the code below takes a
                // single character and the block test is then tried again.
                if ((word & 0x8080808080808080ull) != 0) {
                    break;
                }
                for (int k = 0; k < 8; ++k) {
                    o[k] = static_cast<WChar>(p[k]);
                }
                o += 8;
                p += 8;
                chars += 8;
            }
            if (p >= end || o >= outEnd) {
                break;
            }
            const uint32_t lead = p[0];
            if (lead < 0x80) {
                *o++ = static_cast<WChar>(lead);
                ++p;
                ++chars;
                continue;
            }
            uint32_t codePoint = 0;
            int length = 0;
            // C0 and C1 are left out because they could only spell values below U+0080, which
            // belong in one byte.
            if (lead >= 0xC2 && lead <= 0xDF) {
                if (end - p < 2 || !IsTrailByte(p[1])) {
                    break;
                }
                codePoint = ((lead & 0x1F) << 6) | (p[1] & 0x3F);
                length = 2;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                // After E0, a second byte below A0 would spell a value under U+0800, which needs
                // only two bytes. After ED, one above 9F would spell a surrogate: ED A0 80 would
                // be U+D800. E2 82 AC passes and gives U+20AC.
                if (end - p < 3 || !IsTrailByte(p[1]) || !IsTrailByte(p[2]) || (lead == 0xE0 && p[1] < 0xA0) ||
                    (lead == 0xED && p[1] > 0x9F)) {
                    break;
                }
                codePoint = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
                // Leaves the signature to FinishSequence, which skips it. The test against begin
                // is needed because mAtStreamStart is updated only after the loop: a U+FEFF behind
                // other characters of this run is ordinary text.
                if (codePoint == kSignatureChar && mByteOrderMark && mAtStreamStart && p == begin) {
                    break;
                }
                length = 3;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                // Both units of the pair must fit, so that half a pair is never written. After F0,
                // a second byte below 90 would spell a value under U+10000; after F4, one above 8F
                // would pass U+10FFFF.
                if (end - p < 4 || outEnd - o < 2 || !IsTrailByte(p[1]) || !IsTrailByte(p[2]) ||
                    !IsTrailByte(p[3]) || (lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F)) {
                    break;
                }
                codePoint = ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
                // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same
                // addition. For U+1F600 the units are 0x7D + 0xD7C0 = 0xD83D and 0x200 | 0xDC00 =
                // 0xDE00.
                o[0] = static_cast<WChar>((codePoint >> 10) + 0xD7C0);
                o[1] = static_cast<WChar>((codePoint & 0x3FF) | 0xDC00);
                o += 2;
                p += 4;
                ++chars;
                continue;
            } else {
                break;
            }
            *o++ = static_cast<WChar>(codePoint);
            p += length;
            ++chars;
        }
        // When nothing was taken the flag must stay as it is, since the byte-wise path may be
        // about to meet the signature.
        if (p != begin) {
            mAtStreamStart = false;
            out.CountChars(chars);
        }
        return static_cast<int>(p - begin);
    }

    // Collects one sequence in mPending and finishes it when the trailing bytes announced by its
    // lead have arrived. E2 82 41 gives one fallback for the first two bytes and then the letter
    // A. E0 80 80 is collected whole and gives one fallback for all three. A trailing byte with no
    // lead announces nothing more, so it goes to FinishSequence at once and is found illegal
    // there.
    void DecodeByte(uint8_t b, detail::ConversionOutput<WChar>& out)
    {
        if (mPendingCount > 0 && !IsTrailByte(b)) {
            // The sequence ended early; this byte starts the next one.
            Substitute(out);
        }
        // A sequence never holds more than four bytes: the fifth substitutes.
        mPending[mPendingCount++ & 7] = b;
        if (mPendingCount == 1) {
            if (b == 0xC0 || b == 0xC1 || b >= 0xF5) {
                // Starts no well-formed sequence at all.
                Substitute(out);
                return;
            }
            mRemainingTrailBytes = TrailingBytesOf(mPending);
        } else {
            --mRemainingTrailBytes;
        }
        if (mPendingCount > 4) {
            Substitute(out);
            return;
        }
        if (mRemainingTrailBytes == 0) {
            FinishSequence(out);
        }
    }

    void FinishSequence(detail::ConversionOutput<WChar>& out)
    {
        const UTF8Char* cursor = mPending;
        char32_t codePoint = 0;
        UTFConversionOptions options;
        options.ReplacementChar = mFallbackReplacementChar;
        if (UnicodeUtils::ConvertCharUTF8toUTF32(cursor, mPending + mPendingCount, &options, &codePoint) !=
            UTFConversionResult::Success) {
            Substitute(out);
            return;
        }
        // Cleared ahead of the write, so that a throw from WriteCodePoint does not leave a
        // finished sequence held.
        mPendingCount = 0;
        // Only the whole signature at the very start is skipped: a first
        // character from U+F000 to U+FFFF also begins with EF.
        const bool signature = mByteOrderMark && mAtStreamStart && codePoint == kSignatureChar;
        // Cleared for the signature too: a second one right after it is written as U+FEFF.
        mAtStreamStart = false;
        if (signature) {
            return;
        }
        WriteCodePoint(codePoint, out, mFallbackReplacementChar);
    }

    void Substitute(detail::ConversionOutput<WChar>& out)
    {
        // The throw comes before any state changes, so the bytes held at that point stay held.
        if (mFallbackReplacementChar == 0) {
            ThrowIllegal();
        }
        mPendingCount = 0;
        mRemainingTrailBytes = 0;
        mAtStreamStart = false;
        // One fallback stands for everything that was held. If the fallback is itself a surrogate
        // or past U+10FFFF, a question mark is written in its place.
        WriteCodePoint(static_cast<char32_t>(mFallbackReplacementChar), out, '?');
        ++mUsedDefaultCharCount;
    }

    bool mByteOrderMark;
    bool mAtStreamStart = true;
    UTF8Char mPending[8] = {};
    int mPendingCount = 0;
    // Trailing bytes the current sequence still needs; it has a meaning only while mPendingCount
    // is above 0.
    int mRemainingTrailBytes = 0;
};

class UTF8Encoding::UTF8Encoder final : public detail::BasicCodec<Encoder>
{
public:
    UTF8Encoder() : BasicCodec(1, 6) {}

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        detail::ConversionOutput<UTF8Char> out(output, outputByteSize);
        for (int i = 0; i < inputElementSize; ++i) {
            if (mPendingCount == 0) {
                // The run takes 0 units when the first one is a surrogate or does not fit, and the
                // code below then handles that unit. When the run reaches the end of the input,
                // there is no unit left to read.
                i += EncodeRun(input + i, inputElementSize - i, out);
                if (i >= inputElementSize) {
                    break;
                }
            }
            const WChar unit = input[i];
            if (mPendingCount > 0) {
                if (!detail::IsLowSurrogate(static_cast<uint16_t>(unit))) {
                    Substitute(out);
                    // This unit is not part of the broken pair. Stepping back has it encoded in
                    // the next round, now with nothing held.
                    --i;
                    continue;
                }
                mPending[1] = unit;
                // Cleared ahead of the write, so that a throw does not leave a high surrogate
                // waiting for another partner.
                mPendingCount = 0;
                Write(mPending, 2, out);
            } else if (detail::IsHighSurrogate(static_cast<uint16_t>(unit))) {
                mPending[0] = unit;
                mPendingCount = 1;
            } else if (detail::IsLowSurrogate(static_cast<uint16_t>(unit))) {
                Substitute(out);
            } else if (out.GetRoom() >= 3) {
                // Units outside the surrogates need no pairing: write them
                // directly.
                const uint32_t u = static_cast<uint16_t>(unit);
                if (u < 0x80) {
                    out.PutUnchecked(u);
                } else if (u < 0x800) {
                    out.PutUnchecked(0xC0 | (u >> 6));
                    out.PutUnchecked(0x80 | (u & 0x3F));
                } else {
                    out.PutUnchecked(0xE0 | (u >> 12));
                    out.PutUnchecked(0x80 | ((u >> 6) & 0x3F));
                    out.PutUnchecked(0x80 | (u & 0x3F));
                }
                out.CountChar();
            } else {
                // With fewer than three bytes of room the size check is left to the conversion,
                // which writes nothing if the sequence does not fit.
                Write(&unit, 1, out);
            }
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
    // Encodes the units outside the surrogates at the start of the input
    // while they fit; returns how many. Pairs and lone surrogates are left
    // to the unit-wise path.
    static int EncodeRun(const WChar* input, int size, detail::ConversionOutput<UTF8Char>& out)
    {
        UTF8Char*& o = out.Position();
        UTF8Char* const end = out.End();
        int count = 0;
        while (count < size) {
            const uint32_t u = static_cast<uint16_t>(input[count]);
            if (u < 0x80) {
                if (o >= end) {
                    break;
                }
                *o++ = static_cast<UTF8Char>(u);
            } else if (u < 0x800) {
                if (end - o < 2) {
                    break;
                }
                // Five bits go into the lead and six into the trailing byte: U+00E9 gives C3 A9.
                o[0] = static_cast<UTF8Char>(0xC0 | (u >> 6));
                o[1] = static_cast<UTF8Char>(0x80 | (u & 0x3F));
                o += 2;
            } else if (u < 0xD800 || u > 0xDFFF) {
                if (end - o < 3) {
                    break;
                }
                // Four bits go into the lead and six into each trailing byte: U+20AC gives E2 82
                // AC.
                o[0] = static_cast<UTF8Char>(0xE0 | (u >> 12));
                o[1] = static_cast<UTF8Char>(0x80 | ((u >> 6) & 0x3F));
                o[2] = static_cast<UTF8Char>(0x80 | (u & 0x3F));
                o += 3;
            } else {
                break;
            }
            ++count;
        }
        out.CountChars(count);
        return count;
    }

    static void Write(const WChar* units, int count, detail::ConversionOutput<UTF8Char>& out)
    {
        WriteCodePoint(detail::CodePointOf(units, count), out);
    }

    static void WriteCodePoint(char32_t codePoint, detail::ConversionOutput<UTF8Char>& out)
    {
        // Null options make the conversion strict, so a surrogate or a value past U+10FFFF is
        // refused, even when it came in as the fallback.
        if (!detail::Converted(UnicodeUtils::ConvertCharUTF32toUTF8(codePoint, out.Position(), out.End(), nullptr))) {
            ZV_THROW(EncodingException());
        }
        out.CountChar();
    }

    // A lone surrogate.
    void Substitute(detail::ConversionOutput<UTF8Char>& out)
    {
        // Fetched before the held unit is dropped, so a throw here would leave the state
        // unchanged.
        const int fallback = detail::RequireFallback(mFallbackReplacementChar);
        mPendingCount = 0;
        WriteCodePoint(static_cast<char32_t>(fallback), out);
        ++mUsedDefaultCharCount;
    }

    WChar mPending[2] = {};
    int mPendingCount = 0;
};

Decoder* UTF8Encoding::CreateDecoder() const
{
    return new UTF8Decoder(mByteOrderMark);
}

Encoder* UTF8Encoding::CreateEncoder() const
{
    return new UTF8Encoder();
}

const char* UTF8Encoding::GetPreamble() const
{
    // The string has static storage, so the pointer stays valid. It is returned whatever
    // mByteOrderMark says.
    return kSignature;
}

// The check is strict and needs whole characters: a sequence cut off at the end throws just as an
// illegal one does. A signature counts as one character. A negative byteCount makes the count run
// to a zero byte.
int UTF8Encoding::GetCharacterCount(const void* bytes, int byteCount) const
{
    int count = 0;
    if (UnicodeUtils::GetUTF8CharCount(static_cast<const UTF8Char*>(bytes), byteCount, true, &count) !=
        UTFConversionResult::Success) {
        ThrowIllegal();
    }
    return count;
}

// The whole first character must be present, because its trailing bytes are checked too. E2 82 AC
// gives 2, but with a byteCount of 2 the same bytes throw, and so does an empty input.
int UTF8Encoding::GetLeadExtraLength(const void* bytes, int byteCount) const
{
    const UTF8Char* lead = static_cast<const UTF8Char*>(bytes);
    int trail = 0;
    if (UnicodeUtils::CheckUTF8TrailingBytes(lead, lead + byteCount, true, &trail) != UTFConversionResult::Success) {
        ThrowIllegal();
    }
    return trail;
}

}  // namespace zv
