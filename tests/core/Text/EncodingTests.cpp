/*
 * Feeds bytes to decoders and UTF-16 units to encoders and checks the text, the character counts
 * and the completion state that come back. Where a codec can hold back an unfinished character,
 * the next call completes it, so tests with several calls depend on their order. Long generated
 * texts are converted once in a single call and once unit by unit, and both ways must agree. The
 * later tests use the static zv::Encoding functions, which run a decoder and an encoder together
 * and add output sizing, terminators and overflow checks.
 */
#include "EncodingTestSupport.h"

#include "Base/ByteBuffer.h"
#include "Text/ASCIIEncoding.h"
#include "Text/DBCSEncoding.h"
#include "Text/UTF16Encoding.h"
#include "Text/UTF32Encoding.h"
#include "Text/UTF8Encoding.h"

#include <cstring>
#include <utility>

using namespace zvtest;

namespace {

TEST(UTF8DecoderTest, CharacterSplitAcrossCallsArrivesWithTheLastByte)
{
    zv::UTF8Encoding encoding;
    auto decoder = MakeDecoder(&encoding);
    // Starts at -1, a count no call can give, so that a count left unwritten fails the test.
    int chars = -1;
    EXPECT_EQ(Decode(*decoder, {0xE3}, &chars), Units());
    EXPECT_EQ(chars, 0);
    EXPECT_FALSE(decoder->Completed());
    // The bits of the three bytes join as 0x3000 + 0x40 + 0x02 = 0x3042. The character is counted
    // in the call that completes it.
    EXPECT_EQ(Decode(*decoder, {0x81, 0x82}, &chars), U({0x3042}));
    EXPECT_EQ(chars, 1);
    EXPECT_TRUE(decoder->Completed());
}

TEST(UTF8DecoderTest, FourByteCharacterGivesASurrogatePairCountedOnce)
{
    zv::UTF8Encoding encoding;
    auto decoder = MakeDecoder(&encoding);
    int chars = -1;
    // The four bytes are U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits 0x3D give D83D
    // and whose lower ten bits 0x200 give DE00.
    EXPECT_EQ(Decode(*decoder, {0x61, 0xF0, 0x9F, 0x98, 0x80}, &chars), U({0x61, 0xD83D, 0xDE00}));
    EXPECT_EQ(chars, 2);
}

// One input for a decoder that skips the signature. Each element of calls is passed in its own
// Decode call to the same decoder, and expected is the joined output of all of them.
struct SignatureCase
{
    const char* name;
    std::vector<Bytes> calls;
    Units expected;
};

TEST(UTF8DecoderTest, SignatureIsSkippedOnlyWhenAllThreeBytesArePresent)
{
    // The rows starting with EF or EF BB need the decoder to hold these bytes until the third one
    // decides. If they were dropped early, EF BB 80 could not become U+FEC0, which is 0xF000 +
    // 0xEC0 + 0.
    const SignatureCase cases[] = {
        {"signature then A", {{0xEF, 0xBB, 0xBF, 0x41}}, U({0x41})},
        {"no signature", {{0x41}}, U({0x41})},
        {"signature split across calls", {{0xEF}, {0xBB}, {0xBF, 0x41}}, U({0x41})},
        // Text whose first character lies in U+F000-U+FFFF starts with EF too.
        {"first character U+FF01", {{0xEF, 0xBC, 0x81, 0x41}}, U({0xFF01, 0x41})},
        {"first character U+F000", {{0xEF, 0x80, 0x80}}, U({0xF000})},
        {"EF BB then another trail", {{0xEF, 0xBB, 0x80}}, U({0xFEC0})},
        {"only the first signature is dropped", {{0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}}, U({0xFEFF})},
        {"later chunk starting with EF BC", {{0x41}, {0xEF, 0xBC, 0x81}}, U({0x41, 0xFF01})},
    };
    zv::UTF8Encoding encoding(true);
    for (const SignatureCase& c : cases) {
        // A new decoder for each row, because the signature is only looked for at the start of a
        // decoder's text.
        auto decoder = MakeDecoder(&encoding);
        Units out;
        for (const Bytes& call : c.calls) {
            out += Decode(*decoder, call);
        }
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(UTF8DecoderTest, ResetLooksForTheSignatureAgain)
{
    zv::UTF8Encoding encoding(true);
    auto decoder = MakeDecoder(&encoding);
    // This A ends the search for a signature. Without the Reset that follows, EF BB BF would come
    // out as U+FEFF in front of the B.
    Decode(*decoder, {0x41});
    decoder->Reset();
    EXPECT_EQ(Decode(*decoder, {0xEF, 0xBB, 0xBF, 0x42}), U({0x42}));
}

TEST(UTF8DecoderTest, IllegalSequencesThrow)
{
    // The last two rows begin with bytes that cannot start any UTF-8 sequence.
    const Bytes cases[] = {
        {0xC0, 0x80},             // overlong
        {0x80},                   // lone trail byte
        {0xF4, 0x90, 0x80, 0x80}, // above U+10FFFF
        {0xED, 0xA0, 0x80},       // surrogate
        {0xE3, 0x41},             // cut short by an ASCII byte
        {0xEF, 0x41},             // a signature's first byte and no more
        {0xF8, 0x88, 0x80, 0x80, 0x80},
        {0xFF},
    };
    // Signature handling is on, so the row EF 41 also checks that a signature broken off after its
    // first byte is reported and not swallowed.
    zv::UTF8Encoding encoding(true);
    for (const Bytes& bytes : cases) {
        // Each row gets its own decoder, so nothing held by one that has thrown can reach the next
        // row.
        auto decoder = MakeDecoder(&encoding);
        ExpectEncodingError([&] { Decode(*decoder, bytes); }, "Illegal UTF-8 char.");
    }
}

TEST(UTF8DecoderTest, FallbackReplacesEachIllegalSequenceAndKeepsWhatFollows)
{
    zv::UTF8Encoding encoding;
    auto decoder = MakeDecoder(&encoding);
    decoder->SetFallbackReplacementChar('?');
    // The lone 0x80 gives the first '?'. E3 is cut short by 0x42, which gives the second and keeps
    // the B. The overlong E0 80 80 is replaced as one sequence, not byte by byte, which makes
    // three substitutions in all.
    EXPECT_EQ(Decode(*decoder, {0x41, 0x80, 0xE3, 0x42, 0xE0, 0x80, 0x80, 0x43}),
              U({0x41, '?', '?', 0x42, '?', 0x43}));
    EXPECT_EQ(decoder->UsedDefaultCharCount(), 3);
    decoder->Reset();
    EXPECT_EQ(decoder->UsedDefaultCharCount(), 0);
}

TEST(UTF8DecoderTest, TooSmallOutputThrows)
{
    zv::UTF8Encoding encoding;
    auto decoder = MakeDecoder(&encoding);
    zv::WChar out[1];
    int bytes = 0;
    int chars = 0;
    const uint8_t input[] = {0x41, 0x42};
    // Two characters need two units and the output has room for one. The call must throw instead
    // of returning the part that fits.
    EXPECT_THROW(decoder->ConvertToUTF16(input, 2, out, 1, bytes, chars), zv::EncodingException);
}

// Long runs take the decoders' and encoders' bulk paths, one unit per call
// the unit-wise ones: both must give the same text and counts.
template <typename Out, typename In, typename Convert>
std::pair<Out, int> Piecewise(const In& input, Convert convert)
{
    // The callback has to use one codec for all calls, because a character of several units is
    // finished from what that codec kept.
    Out out;
    int chars = 0;
    for (auto unit : input) {
        int added = 0;
        // The parentheses make a container with one copy of the unit. Braces would make a list of
        // two elements, 1 and the unit.
        const Out part = convert(In(1, unit), &added);
        out.insert(out.end(), part.begin(), part.end());
        chars += added;
    }
    return {out, chars};
}

// ASCII runs of eight and more, two-, three- and four-byte characters,
// ill-formed and cut sequences, and a signature at the start.
Bytes MixedUTF8()
{
    // Since the pieces are joined in a mixed order, a cut piece such as E3 81 meets many different
    // followers. Before 0x80 it even becomes a complete character.
    const Bytes pieces[] = {
        {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}, {0xC3, 0xA9}, {0xE3, 0x81, 0x82}, {0xF0, 0x9F, 0x98, 0x80},
        {0x80}, {0xC0, 0xAF}, {0xE0, 0x80, 0x80}, {0xED, 0xA0, 0x80}, {0xF4, 0x90, 0x80, 0x80}, {0xE3, 0x81},
        {0xEF, 0xBB, 0xBF}, {0xF5}, {0x7F, 0x00, 0x41}, {0xDF, 0xBF}, {0xEF, 0xBF, 0xBF}, {0xF4, 0x8F, 0xBF, 0xBF},
    };
    // A decoder with signature handling drops these three bytes, and one without it gives U+FEFF.
    Bytes text = {0xEF, 0xBB, 0xBF};
    // A fixed start value makes the text the same in every run, so a failure can be repeated. The
    // unsigned product wraps around, which is well defined.
    uint32_t state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 1103515245u + 12345u;
        // The upper half of the state picks the piece, because the low bits of such a generator
        // repeat after a few steps.
        const Bytes& piece = pieces[(state >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
        text.insert(text.end(), piece.begin(), piece.end());
    }
    return text;
}

TEST(UTF8CodecTest, WholeCallsAgreeWithOneUnitPerCall)
{
    const Bytes bytes = MixedUTF8();
    for (bool signature : {false, true}) {
        SCOPED_TRACE(signature ? "with signature" : "without signature");
        zv::UTF8Encoding encoding(signature);
        auto whole = MakeDecoder(&encoding);
        // Two decoders, because each has its own pending bytes and its own substitution count.
        auto piecewise = MakeDecoder(&encoding);
        // Without a fallback the first ill-formed piece would throw and end the comparison.
        whole->SetFallbackReplacementChar('?');
        piecewise->SetFallbackReplacementChar('?');
        int wholeChars = 0;
        const Units decoded = Decode(*whole, bytes, &wholeChars);
        const auto expected =
            Piecewise<Units>(bytes, [&](const Bytes& one, int* chars) { return Decode(*piecewise, one, chars); });
        EXPECT_EQ(decoded, expected.first);
        EXPECT_EQ(wholeChars, expected.second);
        // Equal text is not enough: a bulk path could replace the right sequences and still count
        // them differently.
        EXPECT_EQ(whole->UsedDefaultCharCount(), piecewise->UsedDefaultCharCount());

        // Back again, with lone surrogates among the units.
        Units units = decoded;
        // The middle may fall inside a surrogate pair. The comparison still holds, because both
        // encoders receive the same units.
        units.insert(units.size() / 2, U({0xDC00, 'x', 0xD800}));
        auto wholeEncoder = std::unique_ptr<zv::Encoder>(encoding.CreateEncoder());
        auto piecewiseEncoder = std::unique_ptr<zv::Encoder>(encoding.CreateEncoder());
        wholeEncoder->SetFallbackReplacementChar('?');
        piecewiseEncoder->SetFallbackReplacementChar('?');
        // The counter of the decoding step is used again here; its old value has already been
        // compared.
        const Bytes encoded = Encode(*wholeEncoder, units, &wholeChars);
        const auto expectedBytes =
            Piecewise<Bytes>(units, [&](const Units& one, int* chars) { return Encode(*piecewiseEncoder, one, chars); });
        EXPECT_EQ(encoded, expectedBytes.first);
        EXPECT_EQ(wholeChars, expectedBytes.second);
    }
}

TEST(UTF8CodecTest, BulkPathsStillStopAtAFullOutput)
{
    zv::UTF8Encoding encoding;
    auto decoder = MakeDecoder(&encoding);
    // Twenty equal ASCII bytes form a run that can be handled several at a time. The room for
    // nineteen units must still be noticed there, not only when characters are converted singly.
    const Bytes ascii(20, 'a');
    std::vector<zv::WChar> out(19);
    int bytes = 0;
    int chars = 0;
    EXPECT_THROW(decoder->ConvertToUTF16(ascii.data(), 20, out.data(), 19, bytes, chars), zv::EncodingException);
    auto encoder = std::unique_ptr<zv::Encoder>(encoding.CreateEncoder());
    const Units units(20, 'a');
    std::vector<uint8_t> narrow(19);
    // The same limit in the other direction: each ASCII unit needs one byte, so the twentieth does
    // not fit.
    EXPECT_THROW(encoder->ConvertFromUTF16(units.data(), 20, narrow.data(), 19, bytes, chars), zv::EncodingException);
}

// Checks the double-byte decoder in the same way as the UTF-8 one above. In the piecewise run lead
// and trail byte come in different calls, so each pair has to pass through the decoder's pending
// state.
TEST(DBCSDecoderTest, WholeCallsAgreeWithOneBytePerCall)
{
    // Single bytes, pairs, an unmapped pair, a lead byte before a NUL and
    // half-width kana, repeated in a shuffled order.
    const Bytes pieces[] = {{'a', 'b', 'c'}, {0x82, 0xA0}, {0x88, 0x9F}, {0x85, 0x40}, {0x81, 0x00}, {0xB1},
                            {0x00}, {0x5C, 0x7E}, {0x81, 0x41}, {0xFD}};
    Bytes bytes;
    // Another fixed start value for the same generator, so the order of the pieces does not change
    // between runs.
    uint32_t state = 99;
    for (int i = 0; i < 300; ++i) {
        state = state * 1103515245u + 12345u;
        const Bytes& piece = pieces[(state >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    zv::Encoding* encoding = zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS);
    auto whole = MakeDecoder(encoding);
    auto piecewise = MakeDecoder(encoding);
    // The unmapped pair and the lead byte before a NUL would otherwise throw.
    whole->SetFallbackReplacementChar('?');
    piecewise->SetFallbackReplacementChar('?');
    int wholeChars = 0;
    const Units decoded = Decode(*whole, bytes, &wholeChars);
    const auto expected =
        Piecewise<Units>(bytes, [&](const Bytes& one, int* chars) { return Decode(*piecewise, one, chars); });
    EXPECT_EQ(decoded, expected.first);
    EXPECT_EQ(wholeChars, expected.second);
    EXPECT_EQ(whole->UsedDefaultCharCount(), piecewise->UsedDefaultCharCount());
}

TEST(UTF8EncoderTest, SurrogatePairSplitAcrossCalls)
{
    zv::UTF8Encoding encoding;
    auto encoder = MakeEncoder(&encoding);
    int chars = -1;
    // The high surrogate at the end is held back, so only the A is written and counted. The pair
    // counts as one character in the next call, when its low half arrives.
    EXPECT_EQ(Encode(*encoder, U({0x41, 0xD83D}), &chars), Bytes({0x41}));
    EXPECT_EQ(chars, 1);
    EXPECT_FALSE(encoder->Completed());
    EXPECT_EQ(Encode(*encoder, U({0xDE00}), &chars), Bytes({0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(chars, 1);
    EXPECT_TRUE(encoder->Completed());
}

TEST(UTF8EncoderTest, LoneSurrogatesThrowUnlessAFallbackIsSet)
{
    zv::UTF8Encoding encoding;
    // A low surrogate without a high one before it, a high one followed by another high one, and a
    // high one followed by an ordinary character.
    for (const Units& units : {U({0xDC00}), U({0xD800, 0xD800}), U({0xD800, 0x41})}) {
        auto encoder = MakeEncoder(&encoding);
        EXPECT_THROW(Encode(*encoder, units), zv::EncodingException);
    }
    auto encoder = MakeEncoder(&encoding);
    encoder->SetFallbackReplacementChar('?');
    // The A after the broken D800 must survive: only the surrogate is replaced, not the unit that
    // exposed it.
    EXPECT_EQ(Encode(*encoder, U({0xD800, 0x41, 0xDC00})), Bytes({'?', 0x41, '?'}));
    EXPECT_EQ(encoder->UsedDefaultCharCount(), 2);
}

TEST(UTF8EncodingTest, CountsAndPreamble)
{
    zv::UTF8Encoding encoding;
    // Characters of one, two, three and four bytes: ten bytes in all, four characters.
    const uint8_t text[] = {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
    EXPECT_EQ(encoding.GetCharacterCount(text, sizeof(text)), 4);
    // Offset 3 is the lead byte E2 of a three-byte character, so two more bytes belong to it.
    EXPECT_EQ(encoding.GetLeadExtraLength(text + 3, 3), 2);
    // Five bytes end inside that character, after E2 82. The count is refused instead of being
    // rounded.
    EXPECT_THROW(encoding.GetCharacterCount(text, 5), zv::EncodingException);
    const uint8_t withSignature[] = {0xEF, 0xBB, 0xBF, 0x41};
    const uint8_t cutSignature[] = {0xEF, 0xBB, 0x41};
    // CheckPreamble gives the length of the signature or 0. Two bytes of a correct signature count
    // as none, and an encoding without a signature gives 0 for the same bytes.
    EXPECT_EQ(encoding.CheckPreamble(withSignature, 4), 3);
    EXPECT_EQ(encoding.CheckPreamble(cutSignature, 3), 0);
    EXPECT_EQ(encoding.CheckPreamble(withSignature, 2), 0);
    EXPECT_EQ(zv::ASCIIEncoding().CheckPreamble(withSignature, 4), 0);
}

TEST(UTF16DecoderTest, OddByteJoinsTheNextCall)
{
    zv::UTF16Encoding encoding;
    // Zero is tried as well, because a pending byte of value 0 must not look like no pending byte.
    for (uint8_t odd : {uint8_t(0x41), uint8_t(0x00)}) {
        auto decoder = MakeDecoder(&encoding);
        EXPECT_EQ(Decode(*decoder, {0x61, 0x00, odd}), U({0x61}));
        EXPECT_FALSE(decoder->Completed());
        // The kept byte is the low half of the unit: 0x41 and then 0x30 give 0x3041.
        EXPECT_EQ(Decode(*decoder, {0x30}), U({0x3000u | odd}));
        EXPECT_TRUE(decoder->Completed());
    }
}

TEST(UTF16DecoderTest, SurrogatePairSplitAcrossCallsAndBrokenPairs)
{
    zv::UTF16Encoding encoding;
    auto decoder = MakeDecoder(&encoding);
    int chars = -1;
    // The bytes are D83D in little-endian order. The unit is already complete, but as a high
    // surrogate it waits for its partner.
    EXPECT_EQ(Decode(*decoder, {0x3D, 0xD8}), Units());
    EXPECT_EQ(Decode(*decoder, {0x00, 0xDE}, &chars), U({0xD83D, 0xDE00}));
    EXPECT_EQ(chars, 1);
    auto broken = MakeDecoder(&encoding);
    // Here the partner is 0x0041, which is no low surrogate. Each failing input gets its own
    // decoder.
    EXPECT_THROW(Decode(*broken, {0x3D, 0xD8, 0x41, 0x00}), zv::EncodingException);
    auto lone = MakeDecoder(&encoding);
    EXPECT_THROW(Decode(*lone, {0x00, 0xDE}), zv::EncodingException);
}

TEST(UTF16EncoderTest, CopiesUnitsAndRejectsCutPairsAndSmallOutput)
{
    zv::UTF16Encoding encoding;
    auto encoder = MakeEncoder(&encoding);
    int chars = -1;
    EXPECT_EQ(Encode(*encoder, U({0x41, 0xD83D, 0xDE00}), &chars), Bytes({0x41, 0, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(chars, 2);
    // Unlike the UTF-8 and UTF-32 encoders, this one does not keep a high surrogate for the next
    // call but refuses it.
    EXPECT_THROW(Encode(*encoder, U({0x41, 0xD83D})), zv::EncodingException);
    uint8_t out[3];
    int bytes = 0;
    const zv::WChar in[2] = {0x41, 0x42};
    // Two units need four bytes and there are three. This encoder reports it as an argument error,
    // where the UTF-8 codec throws an EncodingException.
    EXPECT_THROW(encoder->ConvertFromUTF16(in, 2, out, 3, bytes, chars), zv::ArgumentException);
}

TEST(UTF32DecoderTest, PendingBytesCompleteTheFirstCharacterOfTheNextCall)
{
    zv::UTF32Encoding encoding;
    auto decoder = MakeDecoder(&encoding);
    int chars = -1;
    // The first four bytes are the A. The other two are the lower half of 0x0001F600 and stay
    // pending until the next call brings 01 00.
    EXPECT_EQ(Decode(*decoder, {0x41, 0, 0, 0, 0x00, 0xF6}, &chars), U({0x41}));
    EXPECT_EQ(chars, 1);
    EXPECT_EQ(Decode(*decoder, {0x01, 0x00, 0x42, 0, 0, 0}, &chars), U({0xD83D, 0xDE00, 0x42}));
    EXPECT_EQ(chars, 2);
    EXPECT_TRUE(decoder->Completed());
    // U+D800 fits into four bytes but is a surrogate, which UTF-32 text may not contain.
    EXPECT_THROW(Decode(*decoder, {0x00, 0xD8, 0, 0}), zv::EncodingException);
}

TEST(UTF32EncoderTest, HighSurrogateAtTheEndWaitsForItsPartner)
{
    zv::UTF32Encoding encoding;
    auto encoder = MakeEncoder(&encoding);
    int chars = -1;
    EXPECT_EQ(Encode(*encoder, U({0x41, 0xD83D}), &chars), Bytes({0x41, 0, 0, 0}));
    EXPECT_FALSE(encoder->Completed());
    EXPECT_EQ(Encode(*encoder, U({0xDE00}), &chars), Bytes({0x00, 0xF6, 0x01, 0x00}));
    EXPECT_EQ(chars, 1);
    // The pair above is finished, so this low surrogate finds no high one waiting and is refused.
    EXPECT_THROW(Encode(*encoder, U({0xDE00})), zv::EncodingException);
}

TEST(ASCIIEncodingTest, HighValuesNeedAFallback)
{
    zv::ASCIIEncoding encoding;
    auto decoder = MakeDecoder(&encoding);
    auto encoder = MakeEncoder(&encoding);
    // 0x7F is the highest ASCII value, and 0x80 below is the first one refused.
    EXPECT_EQ(Decode(*decoder, {0x41, 0x7F}), U({0x41, 0x7F}));
    EXPECT_THROW(Decode(*decoder, {0x80}), zv::EncodingException);
    EXPECT_THROW(Encode(*encoder, U({0xE9})), zv::EncodingException);
    // Decoder and encoder get different characters, so the results show that each uses its own.
    decoder->SetFallbackReplacementChar('?');
    encoder->SetFallbackReplacementChar('*');
    EXPECT_EQ(Decode(*decoder, {0x41, 0xC3}), U({0x41, '?'}));
    EXPECT_EQ(Encode(*encoder, U({0xE9, 0x42})), Bytes({'*', 0x42}));
}

TEST(EncodingTest, UnicodeNamesAndBigEndianNotImplemented)
{
    EXPECT_STREQ(zv::Encoding::GetUTF8Encoding()->GetName(), "UTF-8");
    EXPECT_STREQ(zv::Encoding::GetUTF16Encoding()->GetName(), "UTF-16");
    EXPECT_STREQ(zv::Encoding::GetUTF32Encoding()->GetName(), "UTF-32LE");
    EXPECT_STREQ(zv::Encoding::GetEncoding(zv::EncodingType::ASCII)->GetName(), "US-ASCII");
    EXPECT_THROW(zv::UTF16Encoding(true), zv::NotImplementedException);
    EXPECT_THROW(zv::UTF32Encoding(true), zv::NotImplementedException);
    // The UTF-16 preamble is refused with an exception; an empty string would look like an
    // encoding without one.
    EXPECT_THROW(zv::Encoding::GetUTF16Encoding()->GetPreamble(), zv::NotImplementedException);
}

TEST(EncodingTest, SharedInstances)
{
    EXPECT_EQ(zv::Encoding::GetEncoding(zv::EncodingType::ASCII), zv::Encoding::GetEncoding(zv::EncodingType::ASCII));
    // Both are UTF-16, but they must stay separate objects: strings recognise their own encoding
    // by its address and copy it without conversion, while the other instance converts and checks.
    EXPECT_NE(zv::Encoding::GetWideCharEncoding(), zv::Encoding::GetUTF16Encoding());
    EXPECT_NE(zv::Encoding::GetSystemMultiByteEncoding(), zv::Encoding::GetSeparateSystemMultiByteEncoding());
    EXPECT_EQ(zv::Encoding::GetTCharEncoding(), zv::Encoding::GetSystemMultiByteEncoding());
    EXPECT_EQ(zv::Encoding::GetEncodingFor<char>(), zv::Encoding::GetSystemMultiByteEncoding());
    EXPECT_EQ(zv::Encoding::GetEncodingFor<zv::WChar>(), zv::Encoding::GetWideCharEncoding());
    EXPECT_STREQ(zv::Encoding::GetEncoding(zv::EncodingType::UTF8WithSignature)->GetPreamble(), "\xEF\xBB\xBF");
    EXPECT_STREQ(zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS)->GetName(), "Shift_JIS");
    EXPECT_STREQ(zv::Encoding::GetEncoding(zv::EncodingType::EUCJP)->GetName(), "EUC-JP");
    EXPECT_STREQ(zv::Encoding::GetEncoding(zv::EncodingType::EUCKR)->GetName(), "EUC-KR");
    EXPECT_STREQ(zv::Encoding::GetEncoding(zv::EncodingType::Big5)->GetName(), "Big5");
    // Numbers without an encoding behind them, a negative one among them, must throw and not give
    // a null pointer.
    for (int number : {0, 3, 5, 7, 12, 13, -1}) {
        EXPECT_THROW(zv::Encoding::GetEncoding(static_cast<zv::EncodingType>(number)), zv::ArgumentException)
            << number;
    }
}

TEST(EncodingTest, RequiredByteCount)
{
    // The size allows for one more than the ten input bytes: (10 + 1) x 4 = 44.
    EXPECT_EQ(zv::Encoding::GetConversionRequiredByteCount(zv::Encoding::GetUTF8Encoding(),
                                                           zv::Encoding::GetUTF16Encoding(), 10),
              44);
    EXPECT_THROW(zv::Encoding::GetConversionRequiredByteCount(nullptr, zv::Encoding::GetUTF16Encoding(), 1),
                 zv::ArgumentException);
}

TEST(EncodingTest, WholeBufferConversionWithTerminator)
{
    // Four characters, of which the third is a NUL inside the text. With the terminator they make
    // five UTF-32 units, 20 bytes.
    const uint8_t text[] = {0x61, 0xE3, 0x81, 0x82, 0x00, 0x62};
    zv::EncodingConversionOptions options;
    options.NullTerminated = true;
    zv::EncodingConversionResult result;
    zv::ByteBuffer out = zv::Encoding::Convert(text, sizeof(text), zv::Encoding::GetUTF8Encoding(),
                                               zv::Encoding::GetUTF32Encoding(), options, &result);
    const Bytes expected = {0x61, 0, 0, 0, 0x42, 0x30, 0, 0, 0, 0, 0, 0, 0x62, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), expected);
    // Here the terminator is part of the size and of BytesUsed, but not of CharsUsed.
    EXPECT_EQ(result.BytesUsed, 20);
    EXPECT_EQ(result.CharsUsed, 4);
    EXPECT_FALSE(result.UsedDefaultChar);
    EXPECT_THROW(zv::Encoding::Convert(nullptr, 1, zv::Encoding::GetUTF8Encoding(),
                                       zv::Encoding::GetUTF16Encoding(), options, nullptr),
                 zv::ArgumentException);
    EXPECT_THROW(zv::Encoding::Convert(text, 1, nullptr, zv::Encoding::GetUTF16Encoding(), options, nullptr),
                 zv::ArgumentException);
}

// A whole conversion has no next call that could bring the missing part. What a decoder would
// otherwise keep as pending has to be an error here, or the end of the text would be lost
// silently.
TEST(EncodingTest, WholeBufferConversionRefusesACutOffCharacter)
{
    zv::EncodingConversionOptions options;
    const uint8_t utf8[] = {0x61, 0xE3, 0x81};
    EXPECT_THROW(zv::Encoding::Convert(utf8, sizeof(utf8), zv::Encoding::GetUTF8Encoding(),
                                       zv::Encoding::GetUTF16Encoding(), options, nullptr),
                 zv::EncodingException);
    const uint8_t shiftJIS[] = {0x61, 0x82};
    EXPECT_THROW(zv::Encoding::Convert(shiftJIS, sizeof(shiftJIS),
                                       zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS),
                                       zv::Encoding::GetUTF16Encoding(), options, nullptr),
                 zv::EncodingException);
    // Complete as bytes but not as text: the last unit D83D lacks its low surrogate.
    const uint8_t highSurrogate[] = {0x61, 0x00, 0x3D, 0xD8};
    EXPECT_THROW(zv::Encoding::Convert(highSurrogate, sizeof(highSurrogate), zv::Encoding::GetUTF16Encoding(),
                                       zv::Encoding::GetUTF8Encoding(), options, nullptr),
                 zv::EncodingException);
}

TEST(EncodingTest, ChunkedConversionMatchesWholeConversionAcrossChunkBorders)
{
    // Three-byte characters after one ASCII byte fall across every 512-byte
    // border.
    Bytes text = {0x41};
    Units expected = U({0x41});
    for (int i = 0; i < 1000; ++i) {
        text.insert(text.end(), {0xE3, 0x81, 0x82});
        expected += static_cast<zv::WChar>(0x3042);
    }
    // Exactly 1001 units of two bytes, without room to spare, so a conversion that needs more than
    // the text itself would fail.
    std::vector<uint8_t> out(expected.size() * 2);
    zv::EncodingConversionResult result;
    zv::Encoding::Convert(text.data(), static_cast<int>(text.size()), zv::Encoding::GetUTF8Encoding(), out.data(),
                          static_cast<int>(out.size()), zv::Encoding::GetUTF16Encoding(), &result);
    EXPECT_EQ(result.BytesUsed, static_cast<int>(out.size()));
    EXPECT_EQ(result.CharsUsed, 1001);
    EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size()), 0);
}

// A fallback character above U+FFFF: a surrogate pair for each bad byte.
TEST(EncodingFallbackTest, DecodersWriteAFallbackAboveTheBasicPlaneAsAPair)
{
    zv::ASCIIEncoding ascii;
    // The two units of U+1F600, the fallback character set below.
    const Units pair = U({0xD83D, 0xDE00});
    const zv::Encoding* encodings[] = {&ascii, zv::Encoding::GetUTF8Encoding()};
    for (const zv::Encoding* encoding : encodings) {
        auto decoder = MakeDecoder(encoding);
        decoder->SetFallbackReplacementChar(0x1F600);
        int chars = 0;
        // The replacement takes two units but counts as one character, which makes three with the
        // A and the B.
        EXPECT_EQ(Decode(*decoder, {0x41, 0xFF, 0x42}, &chars), U({0x41}) + pair + U({0x42})) << encoding->GetName();
        EXPECT_EQ(chars, 3) << encoding->GetName();
    }
}

TEST(EncodingFallbackTest, WholeConversionHasRoomForPairsAndTheTerminator)
{
    zv::ASCIIEncoding ascii;
    // 0xFF is invalid in both ASCII and UTF-8, so every byte is replaced.
    const Bytes bad(8, 0xFF);
    struct Case
    {
        const zv::Encoding* decoding;
        const zv::Encoding* encoding;
        Bytes expected;
    };
    const Case cases[] = {
        // Two units a byte, each one '?' byte: twice the input.
        {zv::Encoding::GetUTF8Encoding(), &ascii, Bytes(16, '?')},
        {&ascii, &ascii, Bytes(16, '?')},
    };
    for (const Case& c : cases) {
        // With three bytes the decoder writes three pairs, the encoder turns their six units into
        // six '?', and the terminator makes seven bytes. The output is longer than the input
        // although both encodings use one byte for plain text.
        for (int size : {3, 4, 8}) {
            auto decoder = MakeDecoder(c.decoding);
            auto encoder = MakeEncoder(c.encoding);
            decoder->SetFallbackReplacementChar(0x1F600);
            encoder->SetFallbackReplacementChar('?');
            zv::EncodingConversionOptions options;
            options.NullTerminated = true;
            zv::EncodingConversionResult result;
            const zv::ByteBuffer out =
                zv::Encoding::Convert(bad.data(), size, decoder.get(), encoder.get(), options, &result);
            // The expected text holds 16 bytes, so size must not be more than 8.
            Bytes expected(c.expected.begin(), c.expected.begin() + 2 * size);
            expected.push_back(0);
            EXPECT_EQ(Bytes(out.GetConstData(), out.GetConstData() + out.GetSize()), expected) << size;
            // The ASCII codecs count no substitutions.
            EXPECT_EQ(result.UsedDefaultChar, c.decoding == zv::Encoding::GetUTF8Encoding());
        }
    }
}

TEST(EncodingFallbackTest, ChunkedConversionHasRoomForPairs)
{
    const Bytes bad(600, 0xFF);
    auto decoder = MakeDecoder(zv::Encoding::GetUTF8Encoding());
    auto encoder = MakeEncoder(zv::Encoding::GetUTF16Encoding());
    decoder->SetFallbackReplacementChar(0x1F600);
    // Four bytes for each bad byte, 2400 in all, which is exactly what the pairs need.
    std::vector<uint8_t> out(bad.size() * 4);
    zv::EncodingConversionResult result;
    zv::Encoding::Convert(bad.data(), static_cast<int>(bad.size()), decoder.get(), out.data(),
                          static_cast<int>(out.size()), encoder.get(), &result);
    EXPECT_EQ(result.BytesUsed, static_cast<int>(out.size()));
    EXPECT_EQ(result.CharsUsed, 600);
    // The last two bytes are DE00, the low half of the last pair, so the output is filled to its
    // end.
    EXPECT_EQ(out[2398], 0x00);
    EXPECT_EQ(out[2399], 0xDE);
}

TEST(EncodingTest, RequiredByteCountThatCannotBeRepresentedOverflows)
{
    const zv::Encoding* ascii = zv::Encoding::GetEncoding(zv::EncodingType::ASCII);
    const zv::Encoding* utf8 = zv::Encoding::GetUTF8Encoding();
    // 357913941 bytes need 357913942 x 6 = 2147483652 bytes, 4 more than an int holds.
    EXPECT_EQ(zv::Encoding::GetConversionRequiredByteCount(ascii, utf8, 357913940), 2147483646);
    // One byte less, as above, still fits with 2147483646. For the last value already the addition
    // of 1 is too large for an int, so the check cannot wait for the product.
    for (int byteCount : {357913941, 400000000, 0x7FFFFFFF}) {
        EXPECT_THROW(zv::Encoding::GetConversionRequiredByteCount(ascii, utf8, byteCount), zv::OverflowException)
            << byteCount;
    }
    // At one byte for each character the product is the largest int itself, which must still be
    // accepted.
    EXPECT_EQ(zv::Encoding::GetConversionRequiredByteCount(ascii, ascii, 0x7FFFFFFE), 0x7FFFFFFF);
}

TEST(EncodingTest, UTF16CharacterCountReadsTextAtAnOddAddress)
{
    // One unit, a pair and one unit, stored from the second byte.
    alignas(4) const uint8_t storage[] = {0xEE, 0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x42, 0x00};
    // The storage is aligned to four bytes, so storage + 1 is certain to be odd. Units cannot be
    // read there through a plain pointer to a two-byte type on every processor.
    const zv::Encoding* utf16 = zv::Encoding::GetUTF16Encoding();
    EXPECT_EQ(utf16->GetCharacterCount(storage + 1, 8), 3);
    // The text begins with a low surrogate that has no high one before it.
    const uint8_t lone[] = {0xEE, 0x00, 0xDE, 0x41, 0x00};
    EXPECT_THROW(utf16->GetCharacterCount(lone + 1, 4), zv::EncodingException);
    // The text ends after a high surrogate.
    const uint8_t cut[] = {0xEE, 0x41, 0x00, 0x3D, 0xD8};
    EXPECT_THROW(utf16->GetCharacterCount(cut + 1, 4), zv::EncodingException);
}

}  // namespace
