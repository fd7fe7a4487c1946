/*
 * Tests the encoding that converts text through a Windows code page, using the double-byte page
 * 932, the single-byte page 1252, UTF-8 as page 65001, and the page the process runs with. A
 * decoder may hold an unfinished sequence from one call to the next, while the encoder for 932
 * keeps nothing. Malformed input throws; a character the page lacks becomes a default character,
 * and a counter records that this happened. Each test makes its own decoder and encoder, so that
 * counter and any held byte start afresh.
 */
#include "EncodingTestSupport.h"

#include "Text/Win32CodePageEncoding.h"

#include <algorithm>

using namespace zvtest;

namespace {

TEST(Win32CodePageEncodingTest, CodePage932)
{
    zv::Win32CodePageEncoding encoding(932);
    EXPECT_STREQ(encoding.GetName(), "cp932");
    EXPECT_EQ(encoding.GetCodePage(), 932u);
    EXPECT_EQ(encoding.GetMaxByteCount(), 2);
    EXPECT_TRUE(encoding.IsLeadByte(0x82));
    EXPECT_FALSE(encoding.IsLeadByte(0xB1));
    // Four bytes but three characters: 0x41, the pair 0x82 0xA0, and 0xB1, which stands alone
    // because it is not a lead byte.
    const uint8_t text[] = {0x41, 0x82, 0xA0, 0xB1};
    EXPECT_EQ(encoding.GetCharacterCount(text, 4), 3);

    auto decoder = MakeDecoder(&encoding);
    ASSERT_TRUE(decoder->CanRemain());
    int chars = -1;
    // The lead byte at the end is held back, so only one character is reported. The next call
    // supplies 0xA0 and completes U+3042.
    EXPECT_EQ(Decode(*decoder, {0x41, 0x82}, &chars), U({0x41}));
    EXPECT_EQ(chars, 1);
    EXPECT_FALSE(decoder->Completed());
    EXPECT_EQ(Decode(*decoder, {0xA0}, &chars), U({0x3042}));
    EXPECT_EQ(chars, 1);
    EXPECT_TRUE(decoder->Completed());

    auto encoder = MakeEncoder(&encoding);
    EXPECT_FALSE(encoder->CanRemain());
    EXPECT_EQ(Encode(*encoder, U({0x3042, 0x41, 0xFF71})), Bytes({0x82, 0xA0, 0x41, 0xB1}));
}

// Conversion must go by length: treating the input as a terminated string would lose the 0x42
// after the zero.
TEST(Win32CodePageEncodingTest, EmbeddedNulsAreCarriedThrough)
{
    zv::Win32CodePageEncoding encoding(932);
    auto decoder = MakeDecoder(&encoding);
    auto encoder = MakeEncoder(&encoding);
    EXPECT_EQ(Decode(*decoder, {0x41, 0x00, 0x42}), U({0x41, 0, 0x42}));
    EXPECT_EQ(Encode(*encoder, U({0x41, 0, 0x42})), Bytes({0x41, 0x00, 0x42}));
}

// Look-alikes of separators and quotes must never become the real thing:
// "..\xFF0F" written as "../" would leave a directory.
TEST(Win32CodePageEncodingTest, LookAlikesBecomeTheDefaultCharacterNotSeparators)
{
    const Units lookAlikes = U({0x2215, 0x2044, 0xFF3C, 0x2216, 0xFF02, 0x201D});
    for (uint32_t codePage : {1252u, 932u}) {
        zv::Win32CodePageEncoding encoding(codePage);
        auto encoder = MakeEncoder(&encoding);
        for (zv::WChar unit : lookAlikes) {
            const Bytes bytes = Encode(*encoder, Units(1, unit));
            // Checks for the bytes anywhere in the output and does not demand '?', since a
            // look-alike may have a form of its own in the code page, such as U+FF3C in 932.
            for (uint8_t b : {uint8_t('/'), uint8_t('\\'), uint8_t('"')}) {
                EXPECT_EQ(std::count(bytes.begin(), bytes.end(), b), 0)
                    << "code page " << codePage << " unit " << std::hex << static_cast<uint32_t>(unit);
            }
        }
    }
    zv::Win32CodePageEncoding encoding(1252);
    auto encoder = MakeEncoder(&encoding);
    EXPECT_EQ(Encode(*encoder, U({0x41, 0x2215})), Bytes({0x41, '?'}));
    EXPECT_EQ(encoder->UsedDefaultCharCount(), 1);
    encoder->SetFallbackReplacementChar('#');
    // U+00E9 exists in 1252 and is kept as 0xE9; only U+2215 takes the new fallback. The counter
    // then reads 2, as it carries on from the earlier call.
    EXPECT_EQ(Encode(*encoder, U({0x2215, 0xE9})), Bytes({'#', 0xE9}));
    EXPECT_EQ(encoder->UsedDefaultCharCount(), 2);
}

// Windows reads the default character of a double-byte code page as a
// string of up to two bytes; the fallback character must stand alone.
TEST(Win32CodePageEncodingTest, FallbackIsOneByteInADoubleByteCodePage)
{
    zv::Win32CodePageEncoding encoding(932);
    auto encoder = MakeEncoder(&encoding);
    encoder->SetFallbackReplacementChar('#');
    EXPECT_EQ(Encode(*encoder, U({0x0101, 0x41, 0x0101, 0x3042})), Bytes({'#', 0x41, '#', 0x82, 0xA0}));
    // Two units were replaced in this one call, yet the counter rises by one. The table-driven
    // encoders, by contrast, count each replacement.
    EXPECT_EQ(encoder->UsedDefaultCharCount(), 1);
}

// Three kinds of failure: 0x20 cannot follow the lead byte 0x82, 0xDC00 is a low surrogate without
// its partner, and a code page Windows does not know already fails in the constructor.
TEST(Win32CodePageEncodingTest, InvalidInputThrows)
{
    zv::Win32CodePageEncoding encoding(932);
    auto decoder = MakeDecoder(&encoding);
    EXPECT_THROW(Decode(*decoder, {0x82, 0x20}), zv::EncodingException);
    auto encoder = MakeEncoder(&encoding);
    EXPECT_THROW(Encode(*encoder, U({0x41, 0xDC00})), zv::EncodingException);
    EXPECT_THROW(zv::Win32CodePageEncoding(12345), zv::Win32Exception);
}

TEST(Win32CodePageEncodingTest, SingleByteCodePageDecodesInOneStep)
{
    zv::Win32CodePageEncoding encoding(1252);
    EXPECT_EQ(encoding.GetMaxByteCount(), 1);
    auto decoder = MakeDecoder(&encoding);
    EXPECT_FALSE(decoder->CanRemain());
    // 0x80 decodes to the euro sign U+20AC, which tells 1252 from Latin-1, where each byte equals
    // its code point.
    EXPECT_EQ(Decode(*decoder, {0x41, 0xE9, 0x80}), U({0x41, 0xE9, 0x20AC}));
}

TEST(Win32CodePageEncodingTest, CodePage65001)
{
    zv::Win32CodePageEncoding encoding(65001);
    EXPECT_EQ(encoding.GetCodePage(), 65001u);
    // Sequences of 1, 3 and 4 bytes make three characters, but four UTF-16 units, because U+1F600
    // needs the surrogate pair D83D DE00.
    const uint8_t text[] = {0x41, 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80};
    EXPECT_EQ(encoding.GetCharacterCount(text, sizeof(text)), 3);
    auto decoder = MakeDecoder(&encoding);
    auto encoder = MakeEncoder(&encoding);
    const Units units = U({0x41, 0x3042, 0xD83D, 0xDE00});
    EXPECT_EQ(Decode(*decoder, Bytes(text, text + sizeof(text))), units);
    EXPECT_EQ(Encode(*encoder, units), Bytes(text, text + sizeof(text)));
    // C0 80 is an overlong form of U+0000, which UTF-8 forbids. The line after it tries a low
    // surrogate with no high one before it.
    EXPECT_THROW(Decode(*decoder, {0x41, 0xC0, 0x80}), zv::EncodingException);
    EXPECT_THROW(Encode(*encoder, U({0x41, 0xDE00})), zv::EncodingException);
}

// The system code page is whatever the process runs in: the test checks
// the text of the code page the engine resolved.
TEST(Win32CodePageEncodingTest, SystemEncodingFollowsTheActiveCodePage)
{
    auto* system = static_cast<zv::Win32CodePageEncoding*>(zv::Encoding::GetSystemMultiByteEncoding());
    // The name keeps the number 3, while GetCodePage gives the page it resolved to, so the sample
    // is looked up by GetCodePage.
    EXPECT_STREQ(system->GetName(), "cp3");
    struct Sample
    {
        uint32_t codePage;
        Bytes bytes;
        Units units;
    };
    const Sample samples[] = {
        {932, {0x41, 0x82, 0xA0}, U({0x41, 0x3042})},
        {1252, {0x41, 0xE9}, U({0x41, 0xE9})},
        {65001, {0x41, 0xE3, 0x81, 0x82}, U({0x41, 0x3042})},
    };
    const Sample* sample = nullptr;
    for (const Sample& s : samples) {
        if (s.codePage == system->GetCodePage()) {
            sample = &s;
        }
    }
    // On a machine with some other code page there is nothing to compare with, so the test is
    // skipped instead of failing.
    if (sample == nullptr) {
        GTEST_SKIP() << "no sample text for code page " << system->GetCodePage();
    }
    auto decoder = MakeDecoder(system);
    auto encoder = MakeEncoder(system);
    EXPECT_EQ(Decode(*decoder, sample->bytes), sample->units);
    EXPECT_EQ(Encode(*encoder, sample->units), sample->bytes);
}

}  // namespace
