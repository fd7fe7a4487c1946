/*
 * Checks that text comes back in the same lines whether it is read from a string or decoded from a
 * stream of bytes. Most tests drain a reader through AllLines and compare the result with a list;
 * the string reader is tested first and then serves as the reference for the stream reader.
 * Several inputs put line ends or multi-byte characters across the borders of 1024-byte chunks,
 * where a reader has to carry state from one chunk to the next.
 */
#include "IO/StreamReader.h"

#include "Base/Exception.h"
#include "IO/FileStream.h"
#include "IO/MemoryStream.h"
#include "IO/StringReader.h"
#include "IOTestSupport.h"
#include "Text/Encoding.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Leaves the reader at its end, so a caller can check IsEOF afterwards. An empty line does not
// stop the loop; only a false result of ReadLine does.
std::vector<zv::String> AllLines(zv::TextReader& reader)
{
    std::vector<zv::String> lines;
    zv::String line;
    while (reader.ReadLine(&line)) {
        lines.push_back(line);
    }
    return lines;
}

zv::RefPtr<zv::MemoryStream> StreamOf(const std::string& bytes)
{
    return zv::MemoryStream::Create(bytes.data(), bytes.size(), true);
}

TEST(StringReader, SplitsLinesAtEachKindOfLineEnd)
{
    // The pair \r\n counts as one end, \n\n leaves an empty line between b and c, the lone \r ends
    // c, and d needs no line end to be returned.
    zv::StringReader reader(zv::String("a\r\nb\n\nc\rd"));
    const std::vector<zv::String> expected = {"a", "b", "", "c", "d"};
    EXPECT_EQ(expected, AllLines(reader));
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_FALSE(reader.ReadLine(nullptr));

    zv::StringReader skipping("one\ntwo");
    // A null target skips the line, so the remaining text begins just after the line feed.
    EXPECT_TRUE(skipping.ReadLine(nullptr));
    EXPECT_EQ(zv::String("two"), skipping.ReadToEnd());
    EXPECT_EQ(zv::String(), skipping.ReadToEnd());
}

TEST(StringReader, CharactersAreUnsignedAndTheEndIsMinusOne)
{
    const char text[] = "\xE3x";
    zv::StringReader reader(zv::StringRef(text, 2));
    // 0xE3 is 227 as an unsigned value. As a signed char it would be -29, and a byte 0xFF would
    // then look like the -1 that marks the end.
    EXPECT_EQ(227, reader.Peek());
    EXPECT_EQ(227, reader.Read());
    EXPECT_EQ('x', reader.Read());
    EXPECT_EQ(-1, reader.Peek());
    EXPECT_EQ(-1, reader.Read());
}

TEST(StringReader, ReadToEndSharesTheWholeString)
{
    const zv::String text("whole");
    zv::StringReader reader(text);
    const zv::String rest = reader.ReadToEnd();
    EXPECT_EQ(text.GetCore(), rest.GetCore());
}

// 3000 bytes of ASCII lines, with a "\r\n" split between the first two
// 1024-byte chunks.
std::string AsciiText()
{
    // Fills indexes 0 to 1022, so the \r takes index 1023, the last of the first chunk, and the \n
    // opens the second.
    std::string text(1023, 'a');
    text += "\r\n";
    int n = 0;
    while (text.size() < 3000) {
        text += "line " + std::to_string(n) + (n % 3 == 0 ? "\r" : n % 3 == 1 ? "\n" : "\r\n");
        ++n;
    }
    return text;
}

TEST(StreamReader, ReadsTheSameLinesAsAStringReader)
{
    const std::string text = AsciiText();
    ASSERT_EQ('\r', text[1023]);
    ASSERT_EQ('\n', text[1024]);
    zv::StringReader expected(text.c_str());
    zv::StreamReader reader(StreamOf(text).Get());
    EXPECT_EQ(AllLines(expected), AllLines(reader));
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_EQ(-1, reader.Peek());

    zv::StreamReader whole(StreamOf(text).Get());
    // Taking one character first makes ReadToEnd start in the middle of a chunk.
    EXPECT_EQ('a', whole.Read());
    EXPECT_EQ(zv::String(text.c_str() + 1), whole.ReadToEnd());
}

TEST(StreamReader, EmptyStreamIsAtItsEnd)
{
    zv::StreamReader reader(StreamOf("").Get());
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_FALSE(reader.ReadLine(nullptr));
    EXPECT_EQ(zv::String(), reader.ReadToEnd());
    EXPECT_EQ(-1, reader.Read());
}

// Lines of Japanese text whose characters and line ends fall across the
// reader's 1024-byte chunks, in the encoding's bytes; the reader gives them
// in the system code page.
struct EncodedText
{
    std::string bytes;
    std::vector<zv::String> lines;
};

EncodedText JapaneseText(zv::Encoding* encoding, int shift)
{
    const zv::StringW sample(ZV_W("\x3042\x8868\x30BD-"));
    EncodedText result;
    for (int n = 0; n < 120; ++n) {
        zv::StringW line;
        // Only the first line gets the extra letters, yet they move all later bytes by shift
        // places.
        for (int k = 0; n == 0 && k < shift; ++k) {
            line += ZV_W("x");
        }
        for (int k = 0; k <= n % 7; ++k) {
            line += sample;
        }
        zv::StringW withEnd = line;
        withEnd += n % 2 == 0 ? ZV_W("\r\n") : ZV_W("\n");
        const zv::ByteBuffer encoded = zv::Encoding::Convert(withEnd.c_str(), withEnd.GetByteCount(),
                                                             zv::Encoding::GetWideCharEncoding(), encoding,
                                                             zv::EncodingConversionOptions(), nullptr);
        result.bytes.append(reinterpret_cast<const char*>(encoded.GetConstData()), encoded.GetSize());
        result.lines.push_back(line.ToStringA());
    }
    return result;
}

TEST(StreamReader, DecodesShiftJisAndUtf8AcrossChunkBorders)
{
    struct Case
    {
        const char* name;
        zv::Encoding* encoding;
    };
    const Case cases[] = {
        {"Shift_JIS", zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS)},
        {"UTF-8", zv::Encoding::GetUTF8Encoding()},
    };
    for (const Case& c : cases) {
        // Several alignments, so that a border falls inside a character and
        // between a carriage return and its line feed.
        for (int shift = 0; shift < 4; ++shift) {
            const EncodedText text = JapaneseText(c.encoding, shift);
            // The 120 lines hold 477 samples, at 7 bytes each in Shift_JIS and 10 in UTF-8. With
            // 180 bytes of line ends that makes 3519 and 4950 bytes before the shift, so the
            // borders at 1024, 2048 and 3072 all fall inside the text.
            ASSERT_GT(text.bytes.size(), 3000u);
            zv::StreamReader reader(StreamOf(text.bytes).Get(), c.encoding);
            EXPECT_EQ(text.lines, AllLines(reader)) << c.name << " shift " << shift;
        }
    }
}

TEST(StreamReader, OpensAFileByPath)
{
    zvtest::TempDirectory directory;
    const std::string path = directory.Path(zvtest::NonAsciiName(".txt"));
    zvtest::WriteFileBytes(path, "first\r\nsecond");
    zv::StreamReader reader(path.c_str());
    const std::vector<zv::String> expected = {"first", "second"};
    EXPECT_EQ(expected, AllLines(reader));
    EXPECT_THROW(zv::StreamReader(directory.Path("missing.txt").c_str()), zv::FileNotFoundException);
}

TEST(StreamReader, AChunkThatDecodesToNothingDoesNotEndTheText)
{
    // A stream that hands out one byte per read: the lead byte alone
    // decodes to no character.
    class TrickleStream : public zv::MemoryStream
    {
    public:
        TrickleStream(const void* data, size_t size) : zv::MemoryStream(data, size, true) {}
        size_t Read(void* buffer, size_t byteCount) override
        {
            return zv::MemoryStream::Read(buffer, byteCount > 0 ? 1 : 0);
        }
    };
    const std::string bytes = "\xE3\x81\x82z";
    auto stream = zv::NewObject<TrickleStream>(bytes.data(), bytes.size());
    // 0xE3 and 0x81 arrive alone and give no character yet; only 0x82 completes U+3042. A reader
    // that took an empty decoding result for the end of the stream would lose the whole text here.
    zv::StreamReader reader(stream.Get());
    EXPECT_EQ(zv::StringW(ZV_W("\x3042z")).ToStringA(), reader.ReadToEnd());
}

}  // namespace
