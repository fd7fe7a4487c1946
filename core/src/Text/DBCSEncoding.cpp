/*
 * Converts text between UTF-16 and the double-byte character sets held in DoubleByteTable. The
 * encoding object picks its table once, at construction, and lends it to the decoders and encoders
 * it creates. Decoding takes mapped characters in a fast run and drops to a byte-wise path for the
 * rest; a lead byte at the end of one call waits in the decoder for the next call. The encoder
 * looks up one UTF-16 unit at a time and keeps no part of a character between calls.
 */
#include "Text/DBCSEncoding.h"

#include "Text/BasicCodec.h"
#include "Text/DoubleByteTable.h"

namespace zv {

namespace {

void PutCode(uint32_t code, detail::ConversionOutput<uint8_t>& out)
{
    // Room for both bytes is asked for before the first is written, so a pair is not left half
    // written. Code 0x8140 goes out as 0x81, 0x40.
    if (code > 0xFF) {
        out.RequireRoom(2);
        out.PutUnchecked(code >> 8);
        out.PutUnchecked(code);
    } else {
        out.Put(code);
    }
}

}  // namespace

class DBCSEncoding::DBCSDecoder final : public detail::BasicCodec<Decoder>
{
public:
    explicit DBCSDecoder(const detail::DoubleByteTable* table) : BasicCodec(1, 2), mTable(table) {}

    void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                        int& outBytesUsed, int& outCharsUsed) override
    {
        detail::StartOutput(output, outputElementSize, inputByteSize, outBytesUsed, outCharsUsed);
        const uint8_t* bytes = static_cast<const uint8_t*>(input);
        detail::ConversionOutput<WChar> out(output, outputElementSize);
        for (int i = 0; i < inputByteSize; ++i) {
            // The run may start only between characters: with a lead byte pending, the next byte
            // has to be tried as its trail byte first.
            if (mPendingLead == 0) {
                i += DecodeRun(bytes + i, inputByteSize - i, out);
                if (i >= inputByteSize) {
                    break;
                }
            }
            const uint8_t b = bytes[i];
            if (mPendingLead != 0) {
                const uint32_t lead = mPendingLead;
                // Cleared before the lookup, so that a byte given back below is read as the start
                // of a new character.
                mPendingLead = 0;
                const uint16_t unit = mTable->ToUnicode(lead << 8 | b);
                if (unit != 0) {
                    out.Put(unit);
                } else {
                    PutFallbackUnit(out);
                    // A byte that can be no trail byte (a NUL, a line break)
                    // stands for itself after the broken pair.
                    if (b < mTable->GetTrailFirst()) {
                        // The loop's ++i brings up the same byte again, now with no lead byte
                        // pending, and it is counted as a character of its own.
                        --i;
                    }
                }
                out.CountChar();
            } else if (mTable->IsLeadByte(b)) {
                // Nothing is counted yet; the character counts when its second byte arrives,
                // perhaps in a later call.
                mPendingLead = b;
            } else {
                const uint16_t unit = mTable->ToUnicode(b);
                // A zero from the table means unmapped, except for byte 0, which stands for
                // U+0000.
                if (unit != 0 || b == 0) {
                    out.Put(unit);
                } else {
                    PutFallbackUnit(out);
                }
                out.CountChar();
            }
        }
        out.Report(outBytesUsed, outCharsUsed);
    }

    bool Completed() const override { return mPendingLead == 0; }

    void Reset() override
    {
        mPendingLead = 0;
        mUsedDefaultCharCount = 0;
    }

private:
    // Mapped characters, single and double, while they fit; returns the
    // bytes taken. Unmapped ones and a lead byte at the end of the input are
    // left to the byte-wise path.
    int DecodeRun(const uint8_t* bytes, int size, detail::ConversionOutput<WChar>& out)
    {
        // A reference to the position inside out, so each write through o also moves the output
        // forward.
        WChar*& o = out.Position();
        WChar* const end = out.End();
        int i = 0;
        int chars = 0;
        while (i < size && o < end) {
            const uint8_t b = bytes[i];
            uint16_t unit = 0;
            int length = 1;
            if (mTable->IsLeadByte(b)) {
                if (i + 1 >= size) {
                    break;
                }
                unit = mTable->ToUnicode(static_cast<uint32_t>(b) << 8 | bytes[i + 1]);
                length = 2;
            } else {
                unit = mTable->ToUnicode(b);
            }
            // Stops before i moves on, so the caller meets the same byte again and writes the
            // fallback for it.
            if (unit == 0 && b != 0) {
                break;
            }
            *o++ = unit;
            i += length;
            ++chars;
        }
        out.CountChars(chars);
        return i;
    }

    const detail::DoubleByteTable* mTable;
    // Zero means no lead byte is waiting. Byte 0 cannot be a lead byte, because a zero ends the
    // table's list of lead ranges.
    uint32_t mPendingLead = 0;
};

class DBCSEncoding::DBCSEncoder final : public detail::BasicCodec<Encoder>
{
public:
    explicit DBCSEncoder(const detail::DoubleByteTable* table) : BasicCodec(1, 2), mTable(table) {}

    void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                          int& outBytesUsed, int& outCharsUsed) override
    {
        detail::StartOutput(static_cast<uint8_t*>(output), outputByteSize, inputElementSize, outBytesUsed,
                            outCharsUsed);
        detail::ConversionOutput<uint8_t> out(output, outputByteSize);
        for (int i = 0; i < inputElementSize; ++i) {
            const uint32_t unit = static_cast<uint16_t>(input[i]);
            // Half of a surrogate pair has no double-byte code, so it takes the fallback path like
            // an unmapped unit.
            const uint16_t code = detail::IsSurrogate(unit) ? 0 : mTable->FromUnicode(unit);
            if (code != 0 || unit == 0) {
                PutCode(code, out);
                continue;
            }
            detail::SkipLowSurrogate(input, inputElementSize, i);
            const uint32_t fallback = static_cast<uint32_t>(detail::RequireFallback(mFallbackReplacementChar));
            const uint16_t fallbackCode = mTable->FromUnicode(fallback);
            // A fallback that is itself unmapped is cut to its low byte: U+20AC without a code
            // would be written as 0xAC.
            PutCode(fallbackCode != 0 ? fallbackCode : (fallback & 0xFF), out);
            ++mUsedDefaultCharCount;
        }
        outBytesUsed = out.GetByteCount();
        // Counts UTF-16 units, not characters, so a surrogate pair adds two.
        outCharsUsed = inputElementSize;
    }

private:
    const detail::DoubleByteTable* mTable;
};

DBCSEncoding::DBCSEncoding(int tableIndex) : mTableIndex(tableIndex), mTable(nullptr)
{
    // The range is tested before Get is called, and a row without data gives null. Both cases
    // throw, so the other methods can use mTable without a check.
    if (tableIndex < 0 || tableIndex >= detail::DoubleByteTable::kRowCount ||
        (mTable = detail::DoubleByteTable::Get(tableIndex)) == nullptr) {
        ZV_THROW(ArgumentException("No double-byte table %d", tableIndex));
    }
}

const char* DBCSEncoding::GetName() const
{
    return mTable->GetName();
}

Decoder* DBCSEncoding::CreateDecoder() const
{
    // The caller owns the new decoder. The table is only borrowed; it is a static that stays for
    // the life of the program.
    return new DBCSDecoder(mTable);
}

Encoder* DBCSEncoding::CreateEncoder() const
{
    return new DBCSEncoder(mTable);
}

int DBCSEncoding::GetCharacterCount(const void* bytes, int byteCount) const
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    int count = 0;
    for (int i = 0; i < byteCount; ++i, ++count) {
        // A lead byte takes the following byte with it whatever that byte is, and one at the very
        // end still counts as a character.
        if (mTable->IsLeadByte(b[i])) {
            ++i;
        }
    }
    return count;
}

int DBCSEncoding::GetLeadExtraLength(const void* bytes, int byteCount) const
{
    return byteCount > 0 && mTable->IsLeadByte(*static_cast<const uint8_t*>(bytes)) ? 1 : 0;
}

}  // namespace zv
