/*
 * Converts between EUC-JP and UTF-16. JIS X 0208 characters and half-width katakana go through the
 * Shift_JIS table, with arithmetic to turn JIS rows and cells into Shift_JIS codes and back; the
 * three-byte form uses the JIS X 0212 table. The decoder is a state machine that gathers one
 * sequence byte by byte and can carry it over to the next call. Counting characters and measuring
 * a sequence instead classify the bytes in place, looking ahead within the given buffer.
 */
#include "Text/EUCJPEncoding.h"

#include "Text/BasicCodec.h"
#include "Text/DoubleByteTable.h"

namespace zv {

namespace {

constexpr int kShiftJISRow = 8;

// Sequence classes, from the byte at the current position.
enum SequenceClass
{
    // The values index kExtraBytes and kSequenceLength below, so both arrays must keep this order.
    kSingle = 0,
    kControl = 1,
    kJISX0208 = 2,
    kKatakana = 3,
    kJISX0212 = 4,
    // Also the decoder's resting state, when no sequence is open.
    kBetween = 5,
};

constexpr int kExtraBytes[6] = {0, 0, 1, 1, 2, 0};
constexpr int kSequenceLength[6] = {1, 1, 2, 2, 3, 1};

bool IsEUCByte(uint32_t b)
{
    // These are the JIS values 0x21-0x7E with the high bit set.
    return b >= 0xA1 && b <= 0xFE;
}

bool IsKatakanaByte(uint32_t b)
{
    // The same values are the single-byte katakana of Shift_JIS, so the decoder can look them up
    // unchanged.
    return b >= 0xA1 && b <= 0xDF;
}

int ClassifyAt(const uint8_t* p, int remaining)
{
    // Read without a check: remaining must be at least 1.
    const uint32_t b = p[0];
    if (b < 0x80) {
        return kSingle;
    }
    // The length is tested before p[1] is read. A sequence that is cut short or broken falls
    // through to a class of length one.
    if (IsEUCByte(b) && remaining >= 2 && IsEUCByte(p[1])) {
        return kJISX0208;
    }
    if (b == 0x8E && remaining >= 2 && IsKatakanaByte(p[1])) {
        return kKatakana;
    }
    if (b == 0x8F && remaining >= 3 && IsEUCByte(p[1]) && IsEUCByte(p[2])) {
        return kJISX0212;
    }
    // 0x8E and 0x8F are left out because they introduce longer sequences.
    if ((b >= 0x80 && b <= 0x8D) || (b >= 0x90 && b <= 0x9F)) {
        return kControl;
    }
    return kBetween;
}

// JIS X 0208 row and cell (0x21-0x7E) to Shift_JIS; 0 outside the set.
uint32_t JISToShiftJIS(uint32_t row, uint32_t cell)
{
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) {
        return 0;
    }
    // Two JIS rows share one lead byte, and the second offset jumps over 0xA0-0xDF: row 0x5E gives
    // 0x9F, row 0x5F gives 0xE0.
    const uint32_t lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
    // Odd rows take the lower trail bytes and skip 0x7F: cell 0x5F gives 0x7E, cell 0x60 gives
    // 0x80. Even rows start at 0x9F. Row 0x30, cell 0x21 thus becomes 0x889F.
    const uint32_t trail = (row & 1) ? cell + (cell >= 0x60 ? 0x20 : 0x1F) : cell + 0x7E;
    return lead << 8 | trail;
}

// Shift_JIS to JIS X 0208 (row << 8 | cell); 0 outside 0x2121-0x7E7E.
uint32_t ShiftJISToJIS(uint32_t code)
{
    const uint32_t lead = code >> 8;
    const uint32_t trail = code & 0xFF;
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) {
        return 0;
    }
    uint32_t row;
    if (lead >= 0x81 && lead <= 0x9F) {
        // This is the even row of the pair; a trail byte below 0x9F steps back to the odd one. For
        // 0x8140, row 0x22 becomes 0x21 and the cell is 0x40 - 0x1F = 0x21.
        row = (lead - 0x70) * 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        row = (lead - 0xB0) * 2;
    } else {
        // Lead bytes from 0xF0 up lie beyond row 0x7E and have no JIS X 0208 position.
        return 0;
    }
    uint32_t cell;
    if (trail >= 0x9F) {
        cell = trail - 0x7E;
    } else {
        --row;
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) {
        return 0;
    }
    return row << 8 | cell;
}

}  // namespace

class EUCJPEncoding::EUCJPDecoder final : public detail::BasicCodec<Decoder>
{
public:
    EUCJPDecoder()
        : BasicCodec(1, 3),
          mShiftJIS(detail::DoubleByteTable::Get(kShiftJISRow)),
          mJISX0212(detail::JISX0212Table::Get())
    {
    }

    // A sequence cut by the end of the input is kept for the next call.
    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(input);
        detail::ConversionOutput<WChar> out(output, outputElementSize);
        for (int i = 0; i < inputByteSize; ++i) {
            const uint32_t b = bytes[i];
            if (mSequenceClass == kBetween) {
                if (b < 0x80 || (b >= 0x80 && b <= 0x8D) || (b >= 0x90 && b <= 0x9F)) {
                    out.Put(b);
                } else if (b == 0x8E || b == 0x8F || IsEUCByte(b)) {
                    // The first byte alone settles the class, and with it how many bytes must
                    // follow and which values they may have.
                    mSequenceClass = b == 0x8E ? kKatakana : (b == 0x8F ? kJISX0212 : kJISX0208);
                    mPending[0] = static_cast<uint8_t>(b);
                    mPendingCount = 1;
                    // Skips the count below: a sequence counts as one character when it completes
                    // or breaks off.
                    continue;
                } else {
                    // Only 0xA0 and 0xFF arrive here.
                    PutFallbackUnit(out);
                }
                out.CountChar();
                continue;
            }
            const bool valid = mSequenceClass == kKatakana ? IsKatakanaByte(b) : IsEUCByte(b);
            if (!valid) {
                // The sequence broke off; the byte starts the next one.
                PutFallbackUnit(out);
                out.CountChar();
                mSequenceClass = kBetween;
                mPendingCount = 0;
                // The loop's ++i returns to this byte. For 0x8F 0xB0 0x41 the first two bytes give
                // one fallback together, and 0x41 is then read as a single byte.
                --i;
                continue;
            }
            mPending[mPendingCount++] = static_cast<uint8_t>(b);
            if (mPendingCount < kSequenceLength[mSequenceClass]) {
                continue;
            }
            const uint16_t unit = Lookup();
            if (unit != 0) {
                out.Put(unit);
            } else {
                PutFallbackUnit(out);
            }
            out.CountChar();
            mSequenceClass = kBetween;
            mPendingCount = 0;
        }
        out.Report(outBytesUsed, outCharsUsed);
    }

    bool Completed() const override { return mSequenceClass == kBetween; }

    void Reset() override
    {
        mUsedDefaultCharCount = 0;
        mPendingCount = 0;
        mSequenceClass = kBetween;
    }

private:
    uint16_t Lookup() const
    {
        // Runs only on a complete sequence. In the three-byte form mPending[0] is 0x8F, so row and
        // cell are the second and third bytes.
        switch (mSequenceClass) {
        case kJISX0208:
            return mShiftJIS->ToUnicode(JISToShiftJIS(mPending[0] & 0x7Fu, mPending[1] & 0x7Fu));
        case kKatakana:
            return mShiftJIS->ToUnicode(mPending[1]);
        default:
            return mJISX0212.ToUnicode(mPending[1] & 0x7Fu, mPending[2] & 0x7Fu);
        }
    }

    const detail::DoubleByteTable* mShiftJIS;
    const detail::JISX0212Table& mJISX0212;
    uint8_t mPending[3] = {};
    int mPendingCount = 0;
    int mSequenceClass = kBetween;
};

class EUCJPEncoding::EUCJPEncoder final : public detail::BasicCodec<Encoder>
{
public:
    EUCJPEncoder()
        : BasicCodec(1, 3),
          mShiftJIS(detail::DoubleByteTable::Get(kShiftJISRow)),
          mJISX0212(detail::JISX0212Table::Get())
    {
    }

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        detail::ConversionOutput<uint8_t> out(output, outputByteSize);
        for (int i = 0; i < inputElementSize; ++i) {
            const uint32_t unit = static_cast<uint16_t>(input[i]);
            if (Put(unit, out)) {
                continue;
            }
            detail::SkipLowSurrogate(input, inputElementSize, i);
            const uint32_t fallback = static_cast<uint32_t>(detail::RequireFallback(mFallbackReplacementChar));
            if (!Put(fallback, out)) {
                // Seven bits keep the last resort a single byte that cannot open a sequence; a
                // fallback of U+20AC without a form would leave 0x2C.
                out.Put(fallback & 0x7F);
            }
            ++mUsedDefaultCharCount;
        }
        outBytesUsed = out.GetByteCount();
        outCharsUsed = inputElementSize;
    }

private:
    // False when the unit has no EUC-JP form.
    bool Put(uint32_t unit, detail::ConversionOutput<uint8_t>& out) const
    {
        if (detail::IsSurrogate(unit)) {
            return false;
        }
        // Asked first, because this table already leaves out characters that are to be written in
        // another form. Code 0x2271 becomes 0x8F 0xA2 0xF1.
        if (const uint32_t code = mJISX0212.FromUnicode(unit)) {
            return PutBytes({0x8F, (code >> 8) | 0x80, (code & 0xFF) | 0x80}, 3, out);
        }
        const uint32_t code = mShiftJIS->FromUnicode(unit);
        if (code == 0 && unit != 0) {
            return false;
        }
        if (code > 0xFF) {
            // A Shift_JIS code outside JIS X 0208 gives 0 here, and the caller then writes the
            // fallback. Code 0x889F gives 0x3021 and is written as 0xB0 0xA1.
            const uint32_t jis = ShiftJISToJIS(code);
            return jis != 0 && PutBytes({(jis >> 8) | 0x80, (jis & 0xFF) | 0x80, 0}, 2, out);
        }
        if (IsKatakanaByte(code)) {
            // Without the 0x8E prefix the byte would read as the first half of a JIS X 0208 pair.
            return PutBytes({0x8E, code, 0}, 2, out);
        }
        // Other single bytes from A0 up would read as the start of a sequence.
        return code < 0xA0 && code != 0x8E && code != 0x8F && PutBytes({code, 0, 0}, 1, out);
    }

    struct Bytes
    {
        uint32_t b[3];
    };

    static bool PutBytes(Bytes bytes, int count, detail::ConversionOutput<uint8_t>& out)
    {
        // Asks for the whole sequence at once, before its first byte is written.
        out.RequireRoom(count);
        for (int i = 0; i < count; ++i) {
            out.PutUnchecked(bytes.b[i]);
        }
        // Constant, so that Put can chain this call behind its conditions with &&.
        return true;
    }

    const detail::DoubleByteTable* mShiftJIS;
    const detail::JISX0212Table& mJISX0212;
};

EUCJPEncoding::EUCJPEncoding()
{
    // Builds the shared table along with the encoding, so that the codecs created later just pick
    // up a reference.
    detail::JISX0212Table::Get();
}

Decoder* EUCJPEncoding::CreateDecoder() const
{
    return new EUCJPDecoder();
}

Encoder* EUCJPEncoding::CreateEncoder() const
{
    return new EUCJPEncoder();
}

int EUCJPEncoding::GetCharacterCount(const void* bytes, int byteCount) const
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    int count = 0;
    for (int i = 0; i < byteCount; ++count) {
        // Moves on by at least one byte, so the loop ends on malformed input too. The bytes 0xB0
        // 0xA1 0x41 count as two characters.
        i += kExtraBytes[ClassifyAt(b + i, byteCount - i)] + 1;
    }
    return count;
}

int EUCJPEncoding::GetLeadExtraLength(const void* bytes, int byteCount) const
{
    // ClassifyAt reads the first byte unconditionally, so empty input has to leave here.
    if (byteCount <= 0) {
        return 0;
    }
    return kExtraBytes[ClassifyAt(static_cast<const uint8_t*>(bytes), byteCount)];
}

}  // namespace zv
