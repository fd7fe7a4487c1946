/*
 * Tests the table-driven encodings: DBCSEncoding, picked by a row number, and EUCJPEncoding, whose
 * sequences take up to three bytes. The fixtures tie a decoder and an encoder to one encoding
 * object and are built anew for each test. Within a test the decoder keeps the bytes of an
 * unfinished sequence between calls until they are completed or Reset drops them. Unmapped input
 * throws unless a fallback character is set, in which case it is replaced and counted. The
 * exhaustive loops use that counter to tell real encodings from replacements.
 */
#include "EncodingTestSupport.h"

#include "Text/DBCSEncoding.h"
#include "Text/EUCJPEncoding.h"

using namespace zvtest;

namespace {

class ShiftJISTest : public ::testing::Test
{
protected:
    // Declared before the decoder and encoder because both are made from its address: members are
    // built in this order and destroyed in reverse.
    zv::DBCSEncoding mEncoding{8};
    std::unique_ptr<zv::Decoder> mDecoder = MakeDecoder(&mEncoding);
    std::unique_ptr<zv::Encoder> mEncoder = MakeEncoder(&mEncoding);
};

TEST_F(ShiftJISTest, MappingsInBothDirections)
{
    struct Case
    {
        Bytes bytes;
        Units units;
    };
    // Each pair must hold in both directions. Single bytes from 0xA1 to 0xDF are half-width
    // katakana, U+FF61 to U+FF9F. Bytes such as 0x80 and 0xFD still get a unit each, so they
    // survive a round trip instead of throwing.
    const Case cases[] = {
        {{0x82, 0xA0}, U({0x3042})},
        {{0xA1}, U({0xFF61})},
        {{0xDF}, U({0xFF9F})},
        {{0x5C, 0x7E}, U({0x5C, 0x7E})},
        {{0x80, 0xA0, 0xFD, 0xFE, 0xFF}, U({0x0080, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3})},
        {{0x81, 0x5F}, U({0xFF3C})},
        {{0x87, 0x40}, U({0x2460})},
        {{0xF0, 0x40}, U({0xE000})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(*mDecoder, c.bytes), c.units);
        EXPECT_EQ(Encode(*mEncoder, c.units), c.bytes);
    }
}

TEST_F(ShiftJISTest, LeadByteSplitAcrossCalls)
{
    int chars = -1;
    EXPECT_EQ(Decode(*mDecoder, {0x41, 0x82}, &chars), U({0x41}));
    EXPECT_EQ(chars, 1);
    EXPECT_FALSE(mDecoder->Completed());
    EXPECT_EQ(Decode(*mDecoder, {0xA0}, &chars), U({0x3042}));
    EXPECT_EQ(chars, 1);
    EXPECT_TRUE(mDecoder->Completed());
    // Leaves a lead byte pending on purpose. If Reset did not drop it, the 0x41 that follows would
    // be taken as its second byte.
    Decode(*mDecoder, {0x82});
    mDecoder->Reset();
    EXPECT_EQ(Decode(*mDecoder, {0x41}), U({0x41}));
}

TEST_F(ShiftJISTest, EmbeddedNulsAreCarriedThrough)
{
    EXPECT_EQ(Decode(*mDecoder, {0x41, 0x00, 0x82, 0xA0, 0x00}), U({0x41, 0, 0x3042, 0}));
    EXPECT_EQ(Encode(*mEncoder, U({0x41, 0, 0x3042, 0})), Bytes({0x41, 0x00, 0x82, 0xA0, 0x00}));
}

TEST_F(ShiftJISTest, UnmappedInputThrowsWithoutAFallback)
{
    EXPECT_THROW(Decode(*mDecoder, {0x82, 0xFF}), zv::EncodingException);
    // Clears whatever the failed call left in the decoder.
    mDecoder->Reset();
    EXPECT_THROW(Encode(*mEncoder, U({0x00E9})), zv::EncodingException);
    EXPECT_THROW(Encode(*mEncoder, U({0xD83D, 0xDE00})), zv::EncodingException);
}

TEST_F(ShiftJISTest, UnmappedInputTakesTheFallback)
{
    mDecoder->SetFallbackReplacementChar('?');
    mEncoder->SetFallbackReplacementChar('?');
    // A broken pair whose second byte cannot be a trail byte keeps that byte.
    EXPECT_EQ(Decode(*mDecoder, {0x82, 0xFF, 0x41, 0x82, 0x00, 0x42}), U({'?', 0x41, '?', 0, 0x42}));
    // Two replacements: 0x82 0xFF goes as a unit, while in 0x82 0x00 only the lead byte is
    // replaced and the zero is decoded after it.
    EXPECT_EQ(mDecoder->UsedDefaultCharCount(), 2);
    int chars = -1;
    // The surrogate pair D83D DE00 is one character and yields one '?', so with U+00E9 the counter
    // reaches 2.
    EXPECT_EQ(Encode(*mEncoder, U({0x00E9, 0x41, 0xD83D, 0xDE00, 0x3042}), &chars),
              Bytes({'?', 0x41, '?', 0x82, 0xA0}));
    EXPECT_EQ(chars, 5);
    EXPECT_EQ(mEncoder->UsedDefaultCharCount(), 2);
}

TEST_F(ShiftJISTest, CountsAndNames)
{
    const uint8_t text[] = {0x41, 0x82, 0xA0, 0xB1, 0x82};
    // The length 4 leaves out the last 0x82, so the characters are 0x41, the pair 0x82 0xA0, and
    // 0xB1.
    EXPECT_EQ(mEncoding.GetCharacterCount(text, 4), 3);
    // The result is the number of bytes still to come after the first: 1 at the lead byte 0x82, 0
    // at 0xB1.
    EXPECT_EQ(mEncoding.GetLeadExtraLength(text + 1, 4), 1);
    EXPECT_EQ(mEncoding.GetLeadExtraLength(text + 3, 2), 0);
    EXPECT_STREQ(mEncoding.GetName(), "Shift_JIS");
    EXPECT_EQ(mEncoding.GetMaxByteCount(), 2);
    EXPECT_EQ(mEncoding.GetPreamble(), nullptr);
}

TEST(DBCSEncodingTest, RowsWithoutTablesThrow)
{
    // Rows 8 to 11 are the ones with tables; the list takes the values just outside both ends, as
    // well as 0 and a negative one.
    for (int row : {-1, 0, 7, 12, 13}) {
        EXPECT_THROW(zv::DBCSEncoding{row}, zv::ArgumentException) << row;
    }
    EXPECT_STREQ(zv::DBCSEncoding(9).GetName(), "GB_2312-80");
}

// Every character a table encodes decodes back to itself, in every row.
TEST(DBCSEncodingTest, EveryEncodableCharacterRoundTrips)
{
    for (int row = 8; row <= 11; ++row) {
        zv::DBCSEncoding encoding(row);
        auto decoder = MakeDecoder(&encoding);
        auto encoder = MakeEncoder(&encoding);
        encoder->SetFallbackReplacementChar('?');
        int encodable = 0;
        for (uint32_t unit = 1; unit < 0x10000; ++unit) {
            // Surrogates are not characters on their own, so they have no encoding to check.
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                continue;
            }
            const int before = encoder->UsedDefaultCharCount();
            const Bytes bytes = Encode(*encoder, U({unit}));
            // A changed counter means the bytes are the fallback, not an encoding of this unit.
            // Comparing the bytes with '?' would not do, since U+003F itself encodes to that byte.
            if (encoder->UsedDefaultCharCount() != before) {
                continue;
            }
            ++encodable;
            ASSERT_EQ(Decode(*decoder, bytes), U({unit})) << "row " << row << " unit " << std::hex << unit;
        }
        // Without a lower bound, a row that encoded nothing would skip every unit and still pass.
        EXPECT_GT(encodable, 7000) << row;
    }
}

class EUCJPTest : public ::testing::Test
{
protected:
    // Must stay ahead of the decoder and encoder, which are made from its address.
    zv::EUCJPEncoding mEncoding;
    std::unique_ptr<zv::Decoder> mDecoder = MakeDecoder(&mEncoding);
    std::unique_ptr<zv::Encoder> mEncoder = MakeEncoder(&mEncoding);
};

TEST_F(EUCJPTest, MappingsInBothDirections)
{
    struct Case
    {
        Bytes bytes;
        Units units;
    };
    // Covers all the sequence forms: one byte, two bytes, 0x8E plus one byte for half-width
    // katakana, and 0x8F plus two bytes for the supplementary set.
    const Case cases[] = {
        {{0xA4, 0xA2}, U({0x3042})},
        {{0x8E, 0xB1}, U({0xFF71})},
        {{0x41}, U({0x41})},
        {{0x41, 0x8E, 0xB1, 0xA4, 0xA2}, U({0x41, 0xFF71, 0x3042})},
        {{0x8F, 0xB0, 0xA1}, U({0x4E02})},
        {{0x8F, 0xAB, 0xB1}, U({0x00E9})},
        // In both sets: the shorter JIS X 0208 form is written.
        {{0xA1, 0xC1}, U({0xFF5E})},
        {{0x00, 0x41}, U({0x00, 0x41})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(*mDecoder, c.bytes), c.units);
        EXPECT_EQ(Encode(*mEncoder, c.units), c.bytes);
    }
    // Decoding only: U+FF5E has this three-byte form as well, but the encoder writes 0xA1 0xC1, so
    // the pair cannot stand in the two-way table.
    EXPECT_EQ(Decode(*mDecoder, {0x8F, 0xA2, 0xB7}), U({0xFF5E}));
}

TEST_F(EUCJPTest, SequencesCutByTheEndOfACallAreKept)
{
    EXPECT_EQ(Decode(*mDecoder, {0x41, 0xA4}), U({0x41}));
    EXPECT_FALSE(mDecoder->Completed());
    EXPECT_EQ(Decode(*mDecoder, {0xA2, 0x8F}), U({0x3042}));
    // 0x8F was held from the call before, and 0xB0 still does not finish the sequence, so two
    // bytes are pending and nothing comes out. The next call brings 0xA1, completes U+4E02, and
    // leaves 0x8E waiting in turn.
    EXPECT_EQ(Decode(*mDecoder, {0xB0}), Units());
    EXPECT_EQ(Decode(*mDecoder, {0xA1, 0x8E}), U({0x4E02}));
    EXPECT_EQ(Decode(*mDecoder, {0xB1}), U({0xFF71}));
    EXPECT_TRUE(mDecoder->Completed());
}

TEST_F(EUCJPTest, BrokenAndUnmappedInputThrowsOrTakesTheFallback)
{
    EXPECT_THROW(Decode(*mDecoder, {0xA4, 0x41}), zv::EncodingException);
    mDecoder->Reset();
    EXPECT_THROW(Decode(*mDecoder, {0xFF}), zv::EncodingException);
    mDecoder->Reset();
    // Row 0x2F of JIS X 0208 is empty.
    EXPECT_THROW(Decode(*mDecoder, {0xAF, 0xA1}), zv::EncodingException);
    EXPECT_THROW(Encode(*mEncoder, U({0xD83D})), zv::EncodingException);
    EXPECT_THROW(Encode(*mEncoder, U({0x20AC})), zv::EncodingException);
    // Half-width katakana's neighbour U+F8F0 has no EUC-JP form.
    EXPECT_THROW(Encode(*mEncoder, U({0xF8F0})), zv::EncodingException);

    mDecoder->Reset();
    mDecoder->SetFallbackReplacementChar('?');
    mEncoder->SetFallbackReplacementChar('?');
    // In 0xA4 0x41 only the first byte is replaced, because 0x41 cannot be a second byte and is
    // decoded by itself. 0xAF 0xA1 is well formed but has no character, so the whole pair becomes
    // one '?'.
    EXPECT_EQ(Decode(*mDecoder, {0xA4, 0x41, 0xAF, 0xA1, 0x42}), U({'?', 0x41, '?', 0x42}));
    EXPECT_EQ(mDecoder->UsedDefaultCharCount(), 2);
    EXPECT_EQ(Encode(*mEncoder, U({0x20AC, 0x41, 0xD83D, 0xDE00})), Bytes({'?', 0x41, '?'}));
    EXPECT_EQ(mEncoder->UsedDefaultCharCount(), 2);
}

TEST_F(EUCJPTest, CountsBySequenceClass)
{
    // Splits into 0x41, A4 A2, 8E B1, 8F B0 A1 and 0x85: five characters.
    const uint8_t text[] = {0x41, 0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0x85};
    EXPECT_EQ(mEncoding.GetCharacterCount(text, sizeof(text)), 5);
    // At offsets 2 and 4 the bytes 0xA2 and 0xB1 are followed by 0x8E and 0x8F, which cannot be
    // second bytes, and the answer is 0. At offset 5 the prefix 0x8F announces two more.
    const int expected[] = {0, 1, 0, 1, 0, 2};
    const int offsets[] = {0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mEncoding.GetLeadExtraLength(text + offsets[i], static_cast<int>(sizeof(text)) - offsets[i]),
                  expected[i])
            << i;
    }
}

TEST_F(EUCJPTest, EveryEncodableCharacterRoundTrips)
{
    // With a fallback set, unmapped units raise the counter instead of throwing, so the loop can
    // pass over them. The decoder has none, so an encoding it cannot read back stops the test.
    mEncoder->SetFallbackReplacementChar('?');
    int encodable = 0;
    for (uint32_t unit = 1; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            continue;
        }
        const int before = mEncoder->UsedDefaultCharCount();
        const Bytes bytes = Encode(*mEncoder, U({unit}));
        if (mEncoder->UsedDefaultCharCount() != before) {
            continue;
        }
        ++encodable;
        ASSERT_EQ(Decode(*mDecoder, bytes), U({unit})) << std::hex << unit;
    }
    // JIS X 0208 alone has fewer than 7000 characters, so this bound is met only if the three-byte
    // forms are encoded as well.
    EXPECT_GT(encodable, 12000);
}

}  // namespace
