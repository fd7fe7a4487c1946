/*
 * Checks, counts and converts text in UTF-8, UTF-16 and UTF-32. Each conversion passes through a
 * UTF-32 code point: the buffer functions pair one decoding step with one encoding step in a
 * shared loop. A cursor moves only when its step succeeds, so after another result it still points
 * at the character concerned. Null options or a replacement character of 0 mean strict; otherwise
 * the encoding steps swap surrogates and values past U+10FFFF for the replacement and count it.
 * Ill-formed UTF-8 and a lone low surrogate in UTF-16 stop a conversion in both modes.
 */
#include "Text/UnicodeUtils.h"

namespace zv {

namespace {

using UTF8Char = UnicodeUtils::UTF8Char;
using UTF16Char = UnicodeUtils::UTF16Char;
using UTF32Char = UnicodeUtils::UTF32Char;

constexpr UTF32Char kMaxCodePoint = 0x10FFFF;
constexpr UTF32Char kHighSurrogateStart = 0xD800;
constexpr UTF32Char kHighSurrogateEnd = 0xDBFF;
constexpr UTF32Char kLowSurrogateStart = 0xDC00;
constexpr UTF32Char kLowSurrogateEnd = 0xDFFF;

// Trailing bytes announced by each lead byte. Values above 3 belong to the
// obsolete 5- and 6-byte forms, which the legality check rejects.
constexpr uint8_t kTrailingBytes[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5,
};

// The lead and trailing bytes' marker bits summed over a sequence of each
// length; subtracting them once leaves the code point.
constexpr UTF32Char kOffsetsFromUTF8[6] = {
    0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u,
};

// Indexed by the length of the sequence, 1 to 4; the entry for length 0 only keeps the index
// direct.
constexpr UTF8Char kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

bool IsSurrogate(UTF32Char value)
{
    return value >= kHighSurrogateStart && value <= kLowSurrogateEnd;
}

bool IsHighSurrogate(UTF32Char value)
{
    return value >= kHighSurrogateStart && value <= kHighSurrogateEnd;
}

bool IsLowSurrogate(UTF32Char value)
{
    return value >= kLowSurrogateStart && value <= kLowSurrogateEnd;
}

bool IsScalarValue(UTF32Char value)
{
    return value <= kMaxCodePoint && !IsSurrogate(value);
}

// A value that has no place in well-formed text becomes the caller's
// replacement character; strict conversions refuse it instead.
bool TryReplace(UTFConversionOptions* options, UTF32Char* value)
{
    if (UnicodeUtils::IsStrictConversion(options)) {
        return false;
    }
    // The options cannot be null here, since null counts as strict. A negative ReplacementChar
    // turns into a huge unsigned value and fails the next test, so an invalid replacement is
    // refused and never written.
    const UTF32Char replacement = static_cast<UTF32Char>(options->ReplacementChar);
    if (!IsScalarValue(replacement)) {
        return false;
    }
    *value = replacement;
    return true;
}

// Kept apart from TryReplace because it must run after the target has taken the character: a
// replacement that did not fit is not counted, and a later retry counts it once.
void CountReplacement(UTFConversionOptions* options)
{
    if (options != nullptr) {
        ++options->ReplacedCharCount;
    }
}

// A negative length means that the text ends at a zero unit, which must exist and is not counted.
// Null text has length 0, whatever length says.
template <typename TUnit>
int ResolveLength(const TUnit* src, int length)
{
    if (src == nullptr) {
        return 0;
    }
    if (length >= 0) {
        return length;
    }
    int count = 0;
    while (src[count] != 0) {
        ++count;
    }
    return count;
}

// Adds to the fields instead of setting them, so one options object sums over several calls. A
// caller that wants the figures of a single call has to zero them first.
void AddCounts(UTFConversionOptions* options, int sourceUnits, int targetUnits, int chars)
{
    if (options != nullptr) {
        options->ConvertedSourceLength += sourceUnits;
        options->ConvertedTargetLength += targetUnits;
        options->CharCount += chars;
    }
}

// Writes one UTF-32 unit, checking what ill-formed input could pass through
// the decoders.
UTFConversionResult WriteUTF32(UTF32Char value, UTF32Char*& cursor, UTF32Char* end, UTFConversionOptions* options)
{
    // Room is checked before validity here, so a bad value meeting a full target gives
    // TargetExhausted. The UTF-8 and UTF-16 encoding steps check validity first.
    if (cursor >= end) {
        return UTFConversionResult::TargetExhausted;
    }
    bool replaced = false;
    if (!IsScalarValue(value)) {
        if (!TryReplace(options, &value)) {
            return UTFConversionResult::SourceIllegal;
        }
        replaced = true;
    }
    *cursor++ = value;
    if (replaced) {
        CountReplacement(options);
    }
    return UTFConversionResult::Success;
}

// The shared loop of the buffer conversions: decode one character, encode
// it, and advance the source only when the target took it.
template <typename TSrc, typename TDst, typename TDecode, typename TEncode>
UTFConversionResult ConvertBuffer(const TSrc* src, int srcLength, TDst* dst, int dstLength,
                                  UTFConversionOptions* options, TDecode decode, TEncode encode)
{
    srcLength = ResolveLength(src, srcLength);
    // A null target has no room, so the first character that decodes ends the loop with
    // TargetExhausted. Empty input still gives Success.
    if (dst == nullptr || dstLength < 0) {
        dstLength = 0;
    }
    const TSrc* source = src;
    const TSrc* const sourceEnd = src + srcLength;
    TDst* target = dst;
    TDst* const targetEnd = dst + dstLength;
    int chars = 0;
    UTFConversionResult result = UTFConversionResult::Success;
    while (source < sourceEnd) {
        // The decoder moves this copy, and source follows only after the encoder succeeds. Take
        // the letter a and U+20AC going to UTF-8 with two bytes of room: the letter is written,
        // the three-byte sequence does not fit, and the counts come to 1 source unit, 1 target
        // unit and 1 character. A caller can resume at U+20AC.
        const TSrc* next = source;
        UTF32Char codePoint = 0;
        result = decode(next, sourceEnd, options, &codePoint);
        if (result != UTFConversionResult::Success) {
            break;
        }
        result = encode(codePoint, target, targetEnd, options);
        if (result != UTFConversionResult::Success) {
            break;
        }
        source = next;
        ++chars;
    }
    // Runs after a failure too, so the counts tell how far the conversion got.
    AddCounts(options, static_cast<int>(source - src), static_cast<int>(target - dst), chars);
    return result;
}

// Passes the value on unjudged. The encoding step that follows refuses or replaces surrogates and
// values past U+10FFFF.
UTFConversionResult ReadUTF32(const UTF32Char*& cursor, const UTF32Char* end, UTFConversionOptions*,
                              UTF32Char* outCodePoint)
{
    if (cursor >= end) {
        return UTFConversionResult::SourceExhausted;
    }
    *outCodePoint = *cursor++;
    return UTFConversionResult::Success;
}

}  // namespace

bool UnicodeUtils::IsStrictConversion(const UTFConversionOptions* options)
{
    return options == nullptr || options->ReplacementChar == 0;
}

// Says whether the bytes are exactly one well-formed character. The cases fall through from the
// last byte to the first, so each length checks all of its trailing bytes and then the lead.
bool UnicodeUtils::IsLegalUTF8(const UTF8Char* bytes, int length)
{
    if (bytes == nullptr || length < 1 || length > 4) {
        return false;
    }
    const UTF8Char lead = bytes[0];
    // The length must be the one the lead byte announces: a lead byte alone
    // or an ASCII byte with followers is no single character.
    if (kTrailingBytes[lead] + 1 != length) {
        return false;
    }
    UTF8Char next = 0;
    switch (length) {
    case 4:
        next = bytes[3];
        if (next < 0x80 || next > 0xBF) {
            return false;
        }
        [[fallthrough]];
    case 3:
        next = bytes[2];
        if (next < 0x80 || next > 0xBF) {
            return false;
        }
        [[fallthrough]];
    case 2:
        next = bytes[1];
        if (next > 0xBF) {
            return false;
        }
        // Four leads narrow the range of the second byte. E0 and F0 raise its lower end to shut
        // out values that fit in a shorter sequence, ED lowers its upper end to shut out
        // surrogates, and F4 lowers it to stop at U+10FFFF. For example, F4 90 80 80 would be
        // U+110000.
        switch (lead) {
        case 0xE0:
            if (next < 0xA0) {
                return false;
            }
            break;
        case 0xED:
            if (next < 0x80 || next > 0x9F) {
                return false;
            }
            break;
        case 0xF0:
            if (next < 0x90) {
                return false;
            }
            break;
        case 0xF4:
            if (next < 0x80 || next > 0x8F) {
                return false;
            }
            break;
        default:
            if (next < 0x80) {
                return false;
            }
            break;
        }
        [[fallthrough]];
    default:
        // Each length gets here. 80 to BF are trailing bytes that cannot lead, and C0 and C1 could
        // only spell values below U+0080.
        if (lead >= 0x80 && lead < 0xC2) {
            return false;
        }
        break;
    }
    // F5 to F7 announce four bytes and so get this far, but they would spell values past U+10FFFF.
    return lead <= 0xF4;
}

// Ill-formed input gives SourceIllegal even when the options name a replacement, so a caller that
// wants one has to supply it. The cursor is left on the lead byte after a failure.
UTFConversionResult UnicodeUtils::ConvertCharUTF8toUTF32(const UTF8Char*& cursor, const UTF8Char* end,
                                                         UTFConversionOptions*, UTF32Char* outCodePoint)
{
    if (cursor == nullptr || cursor >= end) {
        return UTFConversionResult::SourceExhausted;
    }
    const int extra = kTrailingBytes[*cursor];
    // A sequence cut off by the end counts as exhausted even if a byte already there is wrong: E2
    // 41 with nothing behind it gives SourceExhausted. Legality is judged once the announced
    // number of bytes is present.
    if (extra >= end - cursor) {
        return UTFConversionResult::SourceExhausted;
    }
    if (!IsLegalUTF8(cursor, extra + 1)) {
        return UTFConversionResult::SourceIllegal;
    }
    const UTF8Char* source = cursor;
    UTF32Char value = 0;
    for (int i = 0; i < extra; ++i) {
        // The bytes are added with their marker bits, which come off in one subtraction at the
        // end. For E2 82 AC the sum goes 0xE2, 0x3902, 0xE412C, and 0xE412C - 0xE2080 = 0x20AC.
        value += *source++;
        value <<= 6;
    }
    value += *source++;
    value -= kOffsetsFromUTF8[extra];
    if (outCodePoint != nullptr) {
        *outCodePoint = value;
    }
    cursor = source;
    return UTFConversionResult::Success;
}

UTFConversionResult UnicodeUtils::ConvertCharUTF32toUTF8(UTF32Char codePoint, UTF8Char*& cursor, UTF8Char* end,
                                                         UTFConversionOptions* options)
{
    bool replaced = false;
    // Surrogate values are refused as well as values past U+10FFFF: written
    // as bytes they would make ill-formed UTF-8.
    if (!IsScalarValue(codePoint)) {
        if (!TryReplace(options, &codePoint)) {
            return UTFConversionResult::SourceIllegal;
        }
        replaced = true;
    }
    // The length is worked out after the replacement, which may need fewer or more bytes than the
    // value it stands for.
    int bytes = 4;
    if (codePoint < 0x80) {
        bytes = 1;
    } else if (codePoint < 0x800) {
        bytes = 2;
    } else if (codePoint < 0x10000) {
        bytes = 3;
    }
    // Tested before the first write, so a target that is too short stays untouched and the cursor
    // stays put.
    if (cursor == nullptr || end - cursor < bytes) {
        return UTFConversionResult::TargetExhausted;
    }
    UTF32Char value = codePoint;
    // Fills in from the last byte to the first, six bits each; the two masks set bit 7 and clear
    // bit 6. For U+00E9 the last byte is A9, 3 remains, and 3 | C0 makes the lead C3.
    for (int i = bytes - 1; i > 0; --i) {
        cursor[i] = static_cast<UTF8Char>((value | 0x80) & 0xBF);
        value >>= 6;
    }
    cursor[0] = static_cast<UTF8Char>(value | kFirstByteMark[bytes]);
    cursor += bytes;
    if (replaced) {
        CountReplacement(options);
    }
    return UTFConversionResult::Success;
}

UTFConversionResult UnicodeUtils::ConvertCharUTF16toUTF32(const UTF16Char*& cursor, const UTF16Char* end,
                                                          UTFConversionOptions* options, UTF32Char* outCodePoint)
{
    if (cursor == nullptr || cursor >= end) {
        return UTFConversionResult::SourceExhausted;
    }
    // The cast keeps the value within 0 to 0xFFFF, even if UTF16Char is a signed or wider type.
    const UTF32Char first = static_cast<uint16_t>(cursor[0]);
    UTF32Char value = first;
    int units = 1;
    if (IsHighSurrogate(first)) {
        // The partner may still arrive with the next chunk, so this counts as missing input and
        // not as an error.
        if (end - cursor < 2) {
            return UTFConversionResult::SourceExhausted;
        }
        const UTF32Char second = static_cast<uint16_t>(cursor[1]);
        if (IsLowSurrogate(second)) {
            // The constant is (0xD800 << 10) + 0xDC00 - 0x10000, which removes both surrogate
            // bases and adds the offset of the upper planes. D83D DE00 gives 0x360F400 + 0xDE00 -
            // 0x35FDC00 = 0x1F600.
            value = (first << 10) + second - 0x35FDC00u;
            units = 2;
        } else if (IsStrictConversion(options)) {
            // Without strictness the lone high surrogate is passed on as a value of one unit. The
            // encoding step then replaces and counts it, and the unit behind it is read as a
            // character of its own.
            return UTFConversionResult::SourceIllegal;
        }
    } else if (IsLowSurrogate(first)) {
        // A low surrogate with no high one before it is refused even when a replacement is set.
        return UTFConversionResult::SourceIllegal;
    }
    if (outCodePoint != nullptr) {
        *outCodePoint = value;
    }
    cursor += units;
    return UTFConversionResult::Success;
}

UTFConversionResult UnicodeUtils::ConvertCharUTF32toUTF16(UTF32Char codePoint, UTF16Char*& cursor, UTF16Char* end,
                                                          UTFConversionOptions* options)
{
    bool replaced = false;
    if (!IsScalarValue(codePoint)) {
        if (!TryReplace(options, &codePoint)) {
            return UTFConversionResult::SourceIllegal;
        }
        replaced = true;
    }
    const int units = codePoint > 0xFFFF ? 2 : 1;
    // Both units of a pair must fit before either is written, so the target never ends in half a
    // pair.
    if (cursor == nullptr || end - cursor < units) {
        return UTFConversionResult::TargetExhausted;
    }
    if (units == 2) {
        // 0xD7C0 is 0xD800 less 0x40, the offset 0x10000 shifted down by ten. U+10FFFF gives 0x43F
        // + 0xD7C0 = 0xDBFF and 0x3FF | 0xDC00 = 0xDFFF.
        cursor[0] = static_cast<UTF16Char>((codePoint >> 10) + 0xD7C0);
        cursor[1] = static_cast<UTF16Char>((codePoint & 0x3FF) | kLowSurrogateStart);
    } else {
        cursor[0] = static_cast<UTF16Char>(codePoint);
    }
    cursor += units;
    if (replaced) {
        CountReplacement(options);
    }
    return UTFConversionResult::Success;
}

// Stops at the first ill-formed sequence even with a replacement set, since the decoding step does
// not replace. The counts in the options then show where it stopped.
UTFConversionResult UnicodeUtils::ConvertUTF8toUTF16(const UTF8Char* src, int srcLength, UTF16Char* dst,
                                                     int dstLength, UTFConversionOptions* options)
{
    return ConvertBuffer(src, srcLength, dst, dstLength, options, ConvertCharUTF8toUTF32, ConvertCharUTF32toUTF16);
}

UTFConversionResult UnicodeUtils::ConvertUTF8toUTF32(const UTF8Char* src, int srcLength, UTF32Char* dst,
                                                     int dstLength, UTFConversionOptions* options)
{
    return ConvertBuffer(src, srcLength, dst, dstLength, options, ConvertCharUTF8toUTF32, WriteUTF32);
}

// A replacement covers a high surrogate followed by some other unit. A lone low surrogate, or a
// high one as the last unit, still ends the conversion.
UTFConversionResult UnicodeUtils::ConvertUTF16toUTF8(const UTF16Char* src, int srcLength, UTF8Char* dst,
                                                     int dstLength, UTFConversionOptions* options)
{
    return ConvertBuffer(src, srcLength, dst, dstLength, options, ConvertCharUTF16toUTF32, ConvertCharUTF32toUTF8);
}

UTFConversionResult UnicodeUtils::ConvertUTF16toUTF32(const UTF16Char* src, int srcLength, UTF32Char* dst,
                                                      int dstLength, UTFConversionOptions* options)
{
    return ConvertBuffer(src, srcLength, dst, dstLength, options, ConvertCharUTF16toUTF32, WriteUTF32);
}

// With a valid replacement set, no source value can stop this conversion; only a full target can.
UTFConversionResult UnicodeUtils::ConvertUTF32toUTF8(const UTF32Char* src, int srcLength, UTF8Char* dst,
                                                     int dstLength, UTFConversionOptions* options)
{
    return ConvertBuffer(src, srcLength, dst, dstLength, options, ReadUTF32, ConvertCharUTF32toUTF8);
}

UTFConversionResult UnicodeUtils::ConvertUTF32toUTF16(const UTF32Char* src, int srcLength, UTF16Char* dst,
                                                      int dstLength, UTFConversionOptions* options)
{
    return ConvertBuffer(src, srcLength, dst, dstLength, options, ReadUTF32, ConvertCharUTF32toUTF16);
}

// Without strict only the lead byte is read, and the following bytes need to be present but not
// correct. A stray trailing byte then passes with a count of 0. The output is written on Success
// alone.
UTFConversionResult UnicodeUtils::CheckUTF8TrailingBytes(const UTF8Char* lead, const UTF8Char* end, bool strict,
                                                         int* outTrailCount)
{
    if (lead == nullptr || lead >= end) {
        return UTFConversionResult::SourceExhausted;
    }
    const int trail = kTrailingBytes[*lead];
    if (trail >= end - lead) {
        return UTFConversionResult::SourceExhausted;
    }
    if (strict && !IsLegalUTF8(lead, trail + 1)) {
        return UTFConversionResult::SourceIllegal;
    }
    if (outTrailCount != nullptr) {
        *outTrailCount = trail;
    }
    return UTFConversionResult::Success;
}

// Without strict, a high surrogate followed by another kind of unit succeeds with outIsPair false,
// so it stands as one character. A lone low surrogate fails in both modes.
UTFConversionResult UnicodeUtils::CheckUTF16Surrogate(const UTF16Char* unit, const UTF16Char* end, bool strict,
                                                      bool* outIsPair)
{
    if (unit == nullptr || unit >= end) {
        return UTFConversionResult::SourceExhausted;
    }
    const UTF32Char first = static_cast<uint16_t>(unit[0]);
    bool isPair = false;
    if (IsHighSurrogate(first)) {
        if (end - unit < 2) {
            return UTFConversionResult::SourceExhausted;
        }
        isPair = IsLowSurrogate(static_cast<uint16_t>(unit[1]));
        if (!isPair && strict) {
            return UTFConversionResult::SourceIllegal;
        }
    } else if (IsLowSurrogate(first)) {
        return UTFConversionResult::SourceIllegal;
    }
    if (outIsPair != nullptr) {
        *outIsPair = isPair;
    }
    return UTFConversionResult::Success;
}

// The count is stored after a failure too and then covers the characters before the bad or cut-off
// one. A negative byteLength makes the text run to its zero byte, and null text counts as 0.
UTFConversionResult UnicodeUtils::GetUTF8CharCount(const UTF8Char* src, int byteLength, bool strict, int* outCount)
{
    byteLength = ResolveLength(src, byteLength);
    const UTF8Char* cursor = src;
    const UTF8Char* const end = src + byteLength;
    int count = 0;
    UTFConversionResult result = UTFConversionResult::Success;
    while (cursor < end) {
        int trail = 0;
        result = CheckUTF8TrailingBytes(cursor, end, strict, &trail);
        if (result != UTFConversionResult::Success) {
            break;
        }
        // This cannot pass the end, because a sequence longer than the rest was already reported
        // as SourceExhausted.
        cursor += trail + 1;
        ++count;
    }
    if (outCount != nullptr) {
        *outCount = count;
    }
    return result;
}

// Counts a surrogate pair as one character: D83D DE00 0041 gives 2. A high surrogate in last place
// ends the count with SourceExhausted, and the characters before it are still stored in outCount.
UTFConversionResult UnicodeUtils::GetUTF16CharCount(const UTF16Char* src, int unitLength, bool strict,
                                                    int* outCount)
{
    unitLength = ResolveLength(src, unitLength);
    const UTF16Char* cursor = src;
    const UTF16Char* const end = src + unitLength;
    int count = 0;
    UTFConversionResult result = UTFConversionResult::Success;
    while (cursor < end) {
        bool isPair = false;
        result = CheckUTF16Surrogate(cursor, end, strict, &isPair);
        if (result != UTFConversionResult::Success) {
            break;
        }
        cursor += isPair ? 2 : 1;
        ++count;
    }
    if (outCount != nullptr) {
        *outCount = count;
    }
    return result;
}

}  // namespace zv
