/*
 * Checks conversion between UTF-8, UTF-16 and UTF-32, first one character at a time, then over
 * whole buffers, and last the counting and checking helpers. Most tests walk a table of inputs
 * with the expected result code, output and cursor movement. A UTFConversionOptions object goes
 * into the conversions: its replacement character decides between strict and lenient handling, and
 * its counters add up over calls, so the tests assign a fresh object before an unrelated
 * conversion. The mixed-text constants hold the same four characters in the three encodings and
 * tie the buffer tests together.
 */
#include "Text/UnicodeUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zv::UnicodeUtils;
using zv::UTFConversionOptions;
using zv::UTFConversionResult;
using Bytes = std::vector<uint8_t>;
using Units = std::vector<zv::WChar>;

// Despite the name, a replacement of 0 gives strict handling, which lets one table hold both
// modes: 0x110000 is SourceIllegal with 0, but is written as '?' and counted as replaced with '?'.
UTFConversionOptions Lenient(int replacement)
{
    UTFConversionOptions options;
    options.ReplacementChar = replacement;
    return options;
}

// The vector's size is passed as the sequence length, so a case states both the bytes and the
// length claimed for them.
struct LegalityCase
{
    Bytes bytes;
    bool legal;
};

TEST(UnicodeUtils, IsLegalUTF8FollowsTheWellFormednessRules)
{
    const LegalityCase cases[] = {
        {{0x41}, true},
        {{0xC3, 0xA9}, true},
        {{0xE3, 0x81, 0x82}, true},
        {{0xF0, 0x9F, 0x98, 0x80}, true},
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},
        {{0xED, 0x9F, 0xBF}, true},
        {{0xC0, 0x80}, false},              // overlong NUL
        {{0xC1, 0xBF}, false},              // overlong
        {{0xE0, 0x80, 0x80}, false},        // overlong 3-byte form
        {{0xF0, 0x80, 0x80, 0x80}, false},  // overlong 4-byte form
        {{0xED, 0xA0, 0x80}, false},        // high surrogate
        {{0xED, 0xBF, 0xBF}, false},        // low surrogate
        {{0xF4, 0x90, 0x80, 0x80}, false},  // above U+10FFFF
        {{0xF5, 0x80, 0x80, 0x80}, false},
        {{0x80}, false},  // lone continuation byte
        {{0xBF}, false},
        {{0xC3}, false},        // lead byte without its trail
        {{0xC3, 0x41}, false},  // trail is no continuation byte
        {{0x41, 0x80}, false},  // length not the one the lead announces
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
    };
    for (const LegalityCase& c : cases) {
        // The length has to match the lead byte exactly. {0x41, 0x80} is refused although 0x41
        // alone is legal, since the call judges one sequence and not a text.
        EXPECT_EQ(c.legal, UnicodeUtils::IsLegalUTF8(c.bytes.data(), static_cast<int>(c.bytes.size())))
            << "first byte " << std::hex << int(c.bytes[0]) << " length " << c.bytes.size();
    }
}

// For a failing case codePoint is a filler; the loop compares it on Success alone.
struct DecodeCase
{
    Bytes bytes;
    UTFConversionResult result;
    char32_t codePoint;
};

TEST(UnicodeUtils, ConvertCharUTF8toUTF32DecodesOrRefuses)
{
    // The payload bits are joined six at a time: E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC.
    // Exhausted is kept apart from illegal: F0 9F 98 is a correct beginning that one more byte
    // could finish, while no further input can repair C0 AF.
    const DecodeCase cases[] = {
        {{0x41}, UTFConversionResult::Success, 0x41},
        {{0xC3, 0xA9}, UTFConversionResult::Success, 0xE9},
        {{0xE2, 0x82, 0xAC}, UTFConversionResult::Success, 0x20AC},
        {{0xF0, 0x9F, 0x98, 0x80}, UTFConversionResult::Success, 0x1F600},
        {{0xF4, 0x8F, 0xBF, 0xBF}, UTFConversionResult::Success, 0x10FFFF},
        {{0xC0, 0xAF}, UTFConversionResult::SourceIllegal, 0},
        {{0xE0, 0x80, 0xAF}, UTFConversionResult::SourceIllegal, 0},
        {{0xF0, 0x82, 0x82, 0xAC}, UTFConversionResult::SourceIllegal, 0},
        {{0x80}, UTFConversionResult::SourceIllegal, 0},
        {{0xED, 0xA0, 0x80}, UTFConversionResult::SourceIllegal, 0},
        {{0xF4, 0x90, 0x80, 0x80}, UTFConversionResult::SourceIllegal, 0},
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, UTFConversionResult::SourceIllegal, 0},
        {{0xF0, 0x9F, 0x98}, UTFConversionResult::SourceExhausted, 0},
        {{0xE2}, UTFConversionResult::SourceExhausted, 0},
    };
    for (const DecodeCase& c : cases) {
        // Illegal input fails whatever the options say.
        for (int replacement : {0, int('?')}) {
            UTFConversionOptions options = Lenient(replacement);
            // The converter moves this pointer itself. It must end just past the sequence on
            // success and stay on the lead byte on failure, so that a caller can retry or report
            // from there.
            const uint8_t* cursor = c.bytes.data();
            char32_t codePoint = 0;
            const UTFConversionResult result =
                UnicodeUtils::ConvertCharUTF8toUTF32(cursor, cursor + c.bytes.size(), &options, &codePoint);
            ASSERT_EQ(c.result, result) << "first byte " << std::hex << int(c.bytes[0]);
            if (result == UTFConversionResult::Success) {
                EXPECT_EQ(c.codePoint, codePoint);
                EXPECT_EQ(c.bytes.data() + c.bytes.size(), cursor);
            } else {
                EXPECT_EQ(c.bytes.data(), cursor);
            }
        }
    }
}

// bytes is empty where the conversion must fail, and replaced is the expected ReplacedCharCount
// after the one call.
struct EncodeCase
{
    char32_t codePoint;
    int replacement;
    UTFConversionResult result;
    Bytes bytes;
    int replaced;
};

TEST(UnicodeUtils, ConvertCharUTF32toUTF8WritesTheShortestForm)
{
    // The values sit on the borders between lengths: 0x7FF is the last that fits two bytes (DF
    // BF), 0x800 the first that needs three (E0 A0 80), and 0xFFFF the last with three. A
    // replacement is encoded like any other character, so 0xFFFD takes three bytes where '?' takes
    // one.
    const EncodeCase cases[] = {
        {0x41, 0, UTFConversionResult::Success, {0x41}, 0},
        {0x7FF, 0, UTFConversionResult::Success, {0xDF, 0xBF}, 0},
        {0x800, 0, UTFConversionResult::Success, {0xE0, 0xA0, 0x80}, 0},
        {0xFFFF, 0, UTFConversionResult::Success, {0xEF, 0xBF, 0xBF}, 0},
        {0x1F600, 0, UTFConversionResult::Success, {0xF0, 0x9F, 0x98, 0x80}, 0},
        {0x10FFFF, 0, UTFConversionResult::Success, {0xF4, 0x8F, 0xBF, 0xBF}, 0},
        {0x110000, 0, UTFConversionResult::SourceIllegal, {}, 0},
        {0x110000, '?', UTFConversionResult::Success, {0x3F}, 1},
        {0x110000, 0xFFFD, UTFConversionResult::Success, {0xEF, 0xBF, 0xBD}, 1},
        // A surrogate value as bytes would be ill-formed UTF-8.
        {0xD800, 0, UTFConversionResult::SourceIllegal, {}, 0},
        {0xDFFF, '?', UTFConversionResult::Success, {0x3F}, 1},
    };
    for (const EncodeCase& c : cases) {
        UTFConversionOptions options = Lenient(c.replacement);
        // Eight bytes are more than the longest sequence of four, so lack of room cannot hide the
        // result under test.
        uint8_t buffer[8] = {};
        uint8_t* cursor = buffer;
        ASSERT_EQ(c.result, UnicodeUtils::ConvertCharUTF32toUTF8(c.codePoint, cursor, buffer + 8, &options))
            << std::hex << uint32_t(c.codePoint);
        // The range up to the cursor is what was written. For the failing cases it must be empty,
        // which also proves that the cursor did not move.
        EXPECT_EQ(c.bytes, Bytes(buffer, cursor)) << std::hex << uint32_t(c.codePoint);
        EXPECT_EQ(c.replaced, options.ReplacedCharCount);
    }
}

TEST(UnicodeUtils, ConvertCharUTF32toUTF8NeedsRoomForTheWholeSequence)
{
    // U+20AC takes three bytes and there are two. The unmoved cursor shows that no partial
    // sequence is reported as written. The call also passes null for the options.
    uint8_t buffer[2] = {};
    uint8_t* cursor = buffer;
    EXPECT_EQ(UTFConversionResult::TargetExhausted, UnicodeUtils::ConvertCharUTF32toUTF8(0x20AC, cursor, buffer + 2,
                                                                                          nullptr));
    EXPECT_EQ(buffer, cursor);
}

TEST(UnicodeUtils, ConvertCharUTF16toUTF32JoinsPairsAndRejectsLoneSurrogates)
{
    // consumed is the number of units the cursor must have passed, 0 when the conversion fails.
    struct Case
    {
        Units units;
        int replacement;
        UTFConversionResult result;
        char32_t codePoint;
        int consumed;
    };
    // A pair is joined as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): for D83D DE00 that
    // is 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate at the end of input is exhausted,
    // because its partner may still come, whereas a low one without a high before it is illegal
    // even with a replacement set.
    const Case cases[] = {
        {{0xD83D, 0xDE00}, 0, UTFConversionResult::Success, 0x1F600, 2},
        {{0xDBFF, 0xDFFF}, 0, UTFConversionResult::Success, 0x10FFFF, 2},
        {{0x00E9}, 0, UTFConversionResult::Success, 0xE9, 1},
        {{0xD83D}, 0, UTFConversionResult::SourceExhausted, 0, 0},
        {{0xDE00}, 0, UTFConversionResult::SourceIllegal, 0, 0},
        {{0xDE00}, '?', UTFConversionResult::SourceIllegal, 0, 0},
        {{0xD83D, 0x0041}, 0, UTFConversionResult::SourceIllegal, 0, 0},
        // Not strict: the high surrogate passes alone as its own value.
        {{0xD83D, 0x0041}, '?', UTFConversionResult::Success, 0xD83D, 1},
    };
    for (const Case& c : cases) {
        UTFConversionOptions options = Lenient(c.replacement);
        const zv::WChar* cursor = c.units.data();
        char32_t codePoint = 0;
        ASSERT_EQ(c.result,
                  UnicodeUtils::ConvertCharUTF16toUTF32(cursor, cursor + c.units.size(), &options, &codePoint))
            << std::hex << int(c.units[0]);
        // Checked for failures too, so a refused unit must remain unread.
        EXPECT_EQ(c.consumed, cursor - c.units.data());
        if (c.result == UTFConversionResult::Success) {
            EXPECT_EQ(c.codePoint, codePoint);
        }
    }
}

TEST(UnicodeUtils, ConvertCharUTF32toUTF16ReportsIllegalValuesAsIllegal)
{
    // room is the number of target units offered to the converter, which may be less than the
    // buffer really has.
    struct Case
    {
        char32_t codePoint;
        int replacement;
        int room;
        UTFConversionResult result;
        Units units;
        int replaced;
    };
    // Splitting reverses the pair formula: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D
    // give D83D and whose lower ten 0x200 give DE00. With room for one unit the pair is not begun,
    // so units stays empty.
    const Case cases[] = {
        {0x41, 0, 2, UTFConversionResult::Success, {0x41}, 0},
        {0x1F600, 0, 2, UTFConversionResult::Success, {0xD83D, 0xDE00}, 0},
        {0x10000, 0, 2, UTFConversionResult::Success, {0xD800, 0xDC00}, 0},
        {0x1F600, 0, 1, UTFConversionResult::TargetExhausted, {}, 0},
        {0x41, 0, 0, UTFConversionResult::TargetExhausted, {}, 0},
        // Illegal values are not an input cut short.
        {0xD800, 0, 2, UTFConversionResult::SourceIllegal, {}, 0},
        {0xDC00, 0, 2, UTFConversionResult::SourceIllegal, {}, 0},
        {0x110000, 0, 2, UTFConversionResult::SourceIllegal, {}, 0},
        {0xFFFFFFFF, 0, 2, UTFConversionResult::SourceIllegal, {}, 0},
        {0xD800, 0xFFFD, 2, UTFConversionResult::Success, {0xFFFD}, 1},
        {0x110000, '?', 2, UTFConversionResult::Success, {'?'}, 1},
    };
    for (const Case& c : cases) {
        UTFConversionOptions options = Lenient(c.replacement);
        zv::WChar buffer[2] = {};
        zv::WChar* cursor = buffer;
        // The end pointer comes from room and not from the array, so the exhausted cases can be
        // tested with the same two-unit buffer.
        ASSERT_EQ(c.result, UnicodeUtils::ConvertCharUTF32toUTF16(c.codePoint, cursor, buffer + c.room, &options))
            << std::hex << uint32_t(c.codePoint);
        EXPECT_EQ(c.units, Units(buffer, cursor));
        EXPECT_EQ(c.replaced, options.ReplacedCharCount);
    }
}

// "a", "é", "€", "😀": one character of each UTF-8 length.
const Bytes kMixedUTF8 = {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
// The last character needs a surrogate pair, so the same text is 10 bytes, 5 units here and 4 code
// points. The lengths and counters in the tests below follow from these three numbers.
const Units kMixedUTF16 = {0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00};
const std::u32string kMixedUTF32 = {0x61, 0xE9, 0x20AC, 0x1F600};

TEST(UnicodeUtils, BufferConversionsRoundTripMixedText)
{
    // Each conversion reads the output of an earlier one instead of the constants, so the text
    // passes through all six directions: 8 to 16, 16 to 32, 32 to 8, 8 to 32, 32 to 16 and 16 to
    // 8.
    UTFConversionOptions options;
    zv::WChar utf16[8] = {};
    ASSERT_EQ(UTFConversionResult::Success, UnicodeUtils::ConvertUTF8toUTF16(kMixedUTF8.data(), 10, utf16, 8,
                                                                             &options));
    EXPECT_EQ(kMixedUTF16, Units(utf16, utf16 + 5));
    // The three counters use different units: source bytes, target units and characters. The pair
    // makes the target length one more than the character count.
    EXPECT_EQ(10, options.ConvertedSourceLength);
    EXPECT_EQ(5, options.ConvertedTargetLength);
    EXPECT_EQ(4, options.CharCount);

    // Without the reset the lengths of the first conversion would still be included, and the
    // expected target length of 4 would not hold.
    options = {};
    char32_t utf32[8] = {};
    ASSERT_EQ(UTFConversionResult::Success, UnicodeUtils::ConvertUTF16toUTF32(utf16, 5, utf32, 8, &options));
    EXPECT_EQ(kMixedUTF32, std::u32string(utf32, 4));
    EXPECT_EQ(4, options.ConvertedTargetLength);

    options = {};
    uint8_t utf8[16] = {};
    ASSERT_EQ(UTFConversionResult::Success, UnicodeUtils::ConvertUTF32toUTF8(utf32, 4, utf8, 16, &options));
    EXPECT_EQ(kMixedUTF8, Bytes(utf8, utf8 + options.ConvertedTargetLength));

    options = {};
    ASSERT_EQ(UTFConversionResult::Success, UnicodeUtils::ConvertUTF8toUTF32(utf8, 10, utf32, 8, &options));
    EXPECT_EQ(kMixedUTF32, std::u32string(utf32, 4));

    options = {};
    zv::WChar back16[8] = {};
    ASSERT_EQ(UTFConversionResult::Success, UnicodeUtils::ConvertUTF32toUTF16(utf32, 4, back16, 8, &options));
    EXPECT_EQ(kMixedUTF16, Units(back16, back16 + options.ConvertedTargetLength));

    options = {};
    uint8_t back8[16] = {};
    ASSERT_EQ(UTFConversionResult::Success, UnicodeUtils::ConvertUTF16toUTF8(back16, 5, back8, 16, &options));
    EXPECT_EQ(kMixedUTF8, Bytes(back8, back8 + options.ConvertedTargetLength));
}

TEST(UnicodeUtils, SequenceSplitAcrossBuffersIsFinishedWithTheNextOne)
{
    // The 4-byte sequence is cut after its second byte.
    const Bytes first(kMixedUTF8.begin(), kMixedUTF8.begin() + 8);
    const Bytes second(kMixedUTF8.begin() + 8, kMixedUTF8.end());
    UTFConversionOptions options;
    zv::WChar out[8] = {};
    ASSERT_EQ(UTFConversionResult::SourceExhausted,
              UnicodeUtils::ConvertUTF8toUTF16(first.data(), 8, out, 8, &options));
    // The first three characters take 1 + 2 + 3 = 6 bytes and one unit each. The two bytes of the
    // unfinished fourth are not counted as converted.
    EXPECT_EQ(6, options.ConvertedSourceLength);
    EXPECT_EQ(3, options.ConvertedTargetLength);

    // The caller keeps the unconverted bytes and puts them before the next
    // buffer; the counters go on adding up.
    Bytes joined(first.begin() + options.ConvertedSourceLength, first.end());
    joined.insert(joined.end(), second.begin(), second.end());
    // joined holds the two bytes kept and the two new ones. The target length so far serves as the
    // offset into out and is taken off the room, so the pair lands behind the three units already
    // there.
    ASSERT_EQ(UTFConversionResult::Success,
              UnicodeUtils::ConvertUTF8toUTF16(joined.data(), static_cast<int>(joined.size()),
                                               out + options.ConvertedTargetLength, 8 - options.ConvertedTargetLength,
                                               &options));
    // Totals over both calls: 6 + 4 bytes, 3 + 2 units and 3 + 1 characters. After the second call
    // the source length is therefore no offset into joined.
    EXPECT_EQ(10, options.ConvertedSourceLength);
    EXPECT_EQ(5, options.ConvertedTargetLength);
    EXPECT_EQ(4, options.CharCount);
    EXPECT_EQ(kMixedUTF16, Units(out, out + 5));
}

TEST(UnicodeUtils, BufferConversionStopsBeforeTheFailingCharacter)
{
    UTFConversionOptions options;
    zv::WChar out[4] = {};
    // Room for "a", "é", "€" but not for the pair.
    EXPECT_EQ(UTFConversionResult::TargetExhausted,
              UnicodeUtils::ConvertUTF8toUTF16(kMixedUTF8.data(), 10, out, 4, &options));
    // After three units one is free, but the pair needs two. The counters stop at the last whole
    // character, which is where a caller would resume with a new target.
    EXPECT_EQ(6, options.ConvertedSourceLength);
    EXPECT_EQ(3, options.ConvertedTargetLength);
    EXPECT_EQ(3, options.CharCount);

    // A replacement character does not help malformed UTF-8: C0 80 stops the conversion after the
    // one byte of "a", and the 0x62 behind it is not reached.
    const Bytes illegal = {0x61, 0xC0, 0x80, 0x62};
    options = Lenient('?');
    EXPECT_EQ(UTFConversionResult::SourceIllegal,
              UnicodeUtils::ConvertUTF8toUTF16(illegal.data(), 4, out, 4, &options));
    EXPECT_EQ(1, options.ConvertedSourceLength);

    // Room for two of the four code points, so the shortage shows in this direction as well.
    char32_t utf32[2] = {};
    options = {};
    EXPECT_EQ(UTFConversionResult::TargetExhausted,
              UnicodeUtils::ConvertUTF16toUTF32(kMixedUTF16.data(), 5, utf32, 2, &options));
    EXPECT_EQ(2, options.ConvertedTargetLength);
}

TEST(UnicodeUtils, LenientBufferConversionsReplaceWhatTheTargetCannotHold)
{
    // In lenient mode a high surrogate without a partner is read as a value of its own, which
    // UTF-8 and UTF-32 output then replace. It consumes one unit, so the 0x62 after it survives.
    const Units loneHigh = {0x61, 0xD800, 0x62};
    UTFConversionOptions options = Lenient('?');
    uint8_t utf8[8] = {};
    ASSERT_EQ(UTFConversionResult::Success, UnicodeUtils::ConvertUTF16toUTF8(loneHigh.data(), 3, utf8, 8, &options));
    EXPECT_EQ((Bytes{0x61, 0x3F, 0x62}), Bytes(utf8, utf8 + options.ConvertedTargetLength));
    EXPECT_EQ(1, options.ReplacedCharCount);

    options = Lenient(0xFFFD);
    char32_t utf32[4] = {};
    ASSERT_EQ(UTFConversionResult::Success,
              UnicodeUtils::ConvertUTF16toUTF32(loneHigh.data(), 3, utf32, 4, &options));
    EXPECT_EQ(std::u32string({0x61, 0xFFFD, 0x62}), std::u32string(utf32, 3));

    // Two different illegal values: 0x110000 is one above the highest code point and 0xDC00 is a
    // low surrogate. Strict conversion stops at the first, with one source element done; lenient
    // conversion replaces both and counts 2.
    const std::u32string outOfRange = {0x61, 0x110000, 0xDC00};
    options = {};
    EXPECT_EQ(UTFConversionResult::SourceIllegal,
              UnicodeUtils::ConvertUTF32toUTF8(outOfRange.data(), 3, utf8, 8, &options));
    EXPECT_EQ(1, options.ConvertedSourceLength);
    options = Lenient('?');
    zv::WChar utf16[4] = {};
    ASSERT_EQ(UTFConversionResult::Success,
              UnicodeUtils::ConvertUTF32toUTF16(outOfRange.data(), 3, utf16, 4, &options));
    EXPECT_EQ((Units{0x61, '?', '?'}), Units(utf16, utf16 + 3));
    EXPECT_EQ(2, options.ReplacedCharCount);
}

TEST(UnicodeUtils, CountsCharactersOfMixedLengths)
{
    int count = 0;
    EXPECT_EQ(UTFConversionResult::Success, UnicodeUtils::GetUTF8CharCount(kMixedUTF8.data(), 10, true, &count));
    EXPECT_EQ(4, count);
    // Without the last byte the fourth character is incomplete. The count still reports the three
    // whole characters before it.
    EXPECT_EQ(UTFConversionResult::SourceExhausted,
              UnicodeUtils::GetUTF8CharCount(kMixedUTF8.data(), 9, true, &count));
    EXPECT_EQ(3, count);

    // Strict counting checks the bytes and refuses the overlong C0 80. Without it the length
    // announced by the lead byte is enough, so "a" and the two-byte sequence make 2.
    const Bytes overlong = {0x61, 0xC0, 0x80};
    EXPECT_EQ(UTFConversionResult::SourceIllegal, UnicodeUtils::GetUTF8CharCount(overlong.data(), 3, true, &count));
    EXPECT_EQ(UTFConversionResult::Success, UnicodeUtils::GetUTF8CharCount(overlong.data(), 3, false, &count));
    EXPECT_EQ(2, count);

    EXPECT_EQ(UTFConversionResult::Success, UnicodeUtils::GetUTF16CharCount(kMixedUTF16.data(), 5, true, &count));
    EXPECT_EQ(4, count);
}

TEST(UnicodeUtils, GetUTF16CharCountTreatsLoneSurrogates)
{
    struct Case
    {
        Units units;
        bool strict;
        UTFConversionResult result;
        int count;
    };
    // On failure count holds the characters before the bad unit, so {0x0041, 0xDC00} gives 1.
    // Leaving strict mode admits a lone high surrogate as one character, but not a lone low one.
    const Case cases[] = {
        {{0xD800, 0x0041}, true, UTFConversionResult::SourceIllegal, 0},
        {{0xD800, 0x0041}, false, UTFConversionResult::Success, 2},
        {{0x0041, 0xDC00}, false, UTFConversionResult::SourceIllegal, 1},
        {{0x0041, 0xD83D}, true, UTFConversionResult::SourceExhausted, 1},
        {{0xD83D, 0xDE00, 0x0041}, true, UTFConversionResult::Success, 2},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows whether the count is written even where 0 is expected.
        int count = -1;
        EXPECT_EQ(c.result, UnicodeUtils::GetUTF16CharCount(c.units.data(), static_cast<int>(c.units.size()),
                                                           c.strict, &count));
        EXPECT_EQ(c.count, count);
    }
    bool isPair = false;
    const Units pair = {0xD83D, 0xDE00};
    EXPECT_EQ(UTFConversionResult::Success, UnicodeUtils::CheckUTF16Surrogate(pair.data(), pair.data() + 2, true,
                                                                               &isPair));
    EXPECT_TRUE(isPair);
}

TEST(UnicodeUtils, CheckUTF8TrailingBytesReportsTheSequenceLength)
{
    // The result counts the bytes after the lead, so the four-byte character at offset 6 gives 3.
    int trail = -1;
    EXPECT_EQ(UTFConversionResult::Success,
              UnicodeUtils::CheckUTF8TrailingBytes(kMixedUTF8.data() + 6, kMixedUTF8.data() + 10, true, &trail));
    EXPECT_EQ(3, trail);
    EXPECT_EQ(UTFConversionResult::SourceExhausted,
              UnicodeUtils::CheckUTF8TrailingBytes(kMixedUTF8.data() + 6, kMixedUTF8.data() + 9, true, &trail));
    // These bytes would decode to 0xD000 + 0x800 = 0xD800, a surrogate. The strict check refuses
    // that value, while the other accepts the form and reports two trailing bytes.
    const Bytes surrogate = {0xED, 0xA0, 0x80};
    EXPECT_EQ(UTFConversionResult::SourceIllegal,
              UnicodeUtils::CheckUTF8TrailingBytes(surrogate.data(), surrogate.data() + 3, true, &trail));
    EXPECT_EQ(UTFConversionResult::Success,
              UnicodeUtils::CheckUTF8TrailingBytes(surrogate.data(), surrogate.data() + 3, false, &trail));
    EXPECT_EQ(2, trail);
}

TEST(UnicodeUtils, StrictnessFollowsTheReplacementCharacter)
{
    // Default options are strict; setting a replacement is what turns strictness off, with no
    // separate flag involved.
    UTFConversionOptions options;
    EXPECT_TRUE(UnicodeUtils::IsStrictConversion(&options));
    options.ReplacementChar = '?';
    EXPECT_FALSE(UnicodeUtils::IsStrictConversion(&options));
}

}  // namespace
