/*
 * Compares the line, column and character count reported by the positioning reader with those of a
 * simple model that looks at one character at a time. A table of factories builds the reader over
 * text it holds itself, over an inner reader in exact access, and over one that is read ahead in
 * blocks, and the same checks run on each. Random walks and texts come from fixed seeds, so a
 * failure can be repeated. The other tests cover marks, the moment when consumed characters are
 * handed on to the inner reader, and empty text.
 */
#include "Base/Exception.h"
#include "IO/StringReader.h"
#include "IO/PositioningTextReader.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

using zv::detail::PositioningTextReader;
using Access = PositioningTextReader::InnerAccess;

// Line, column and count after each character, counted the plain way: a CR
// LF pair is one break.
struct Position
{
    int line = 0;
    int column = 0;
    int count = 0;
    // True only between a CR and the character after it, so that an LF there raises the count but
    // starts no second line.
    bool afterCarriageReturn = false;

    // For the characters a, CR, LF, b the line and column go from 0,1 to 1,0, stay at 1,0 for the
    // LF and end at 1,1, with a count of 4.
    void Advance(char ch)
    {
        ++count;
        if (afterCarriageReturn && ch == '\n') {
            afterCarriageReturn = false;
            return;
        }
        // Set anew for each character, so CR CR LF makes two breaks: the second CR starts its own
        // pair.
        afterCarriageReturn = ch == '\r';
        if (ch == '\r' || ch == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
};

// Texts of line breaks of every kind, long enough to cross read-ahead
// blocks.
std::string MakeText(uint32_t seed, size_t length)
{
    // Two of the six pieces are line breaks, so CR LF pairs and lone breaks both turn up often.
    // The byte 0xE3 is negative as a signed char and shows whether a reader widens characters
    // correctly.
    static const char kPieces[] = {'a', ' ', '\r', '\n', 'b', '\xE3'};
    std::mt19937 engine(seed);
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        // The engine's numbers are fixed by the C++ standard, so taking the remainder gives the
        // same text on every platform. A standard distribution would not promise that.
        text += kPieces[engine() % sizeof(kPieces)];
    }
    return text;
}

// The three ways a reader gets its text.
struct Source
{
    const char* name;
    // Builds a reader over the text. Where an inner reader is wrapped it is stored through the
    // second argument, and the in-place source leaves that argument alone.
    std::unique_ptr<PositioningTextReader> (*make)(const std::string& text, zv::RefPtr<zv::StringReader>* inner);
};

zv::String ToString(const std::string& text)
{
    return zv::String(text.data(), static_cast<int>(text.size()));
}

// The lambdas capture nothing, which lets them convert to the plain function pointer of the table.
const Source kSources[] = {
    {"in place",
     [](const std::string& text, zv::RefPtr<zv::StringReader>*) {
         return std::make_unique<PositioningTextReader>(ToString(text));
     }},
    {"exact",
     [](const std::string& text, zv::RefPtr<zv::StringReader>* inner) {
         *inner = zv::RefPtr<zv::StringReader>(new zv::StringReader(ToString(text)), false);
         return std::make_unique<PositioningTextReader>(inner->Get(), Access::Exact);
     }},
    {"read ahead",
     [](const std::string& text, zv::RefPtr<zv::StringReader>* inner) {
         *inner = zv::RefPtr<zv::StringReader>(new zv::StringReader(ToString(text)), false);
         return std::make_unique<PositioningTextReader>(inner->Get(), Access::ReadAhead);
     }},
};

// Consumes the text by single reads and by block jumps of random length,
// and checks the position wherever the walk stops.
TEST(PositioningTextReader, CountsLikeCharacterByCharacter)
{
    for (const Source& source : kSources) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            // Three blocks and 17 more characters make the walk cross several block borders and
            // end in a partly filled block.
            std::string text = MakeText(seed, 3 * PositioningTextReader::ReadAheadSize + 17);
            // Declared before the positioning reader, and so destroyed after it.
            zv::RefPtr<zv::StringReader> inner;
            std::unique_ptr<PositioningTextReader> reader = source.make(text, &inner);
            std::mt19937 engine(seed);
            Position expected;
            size_t at = 0;
            while (at < text.size()) {
                if (engine() % 2 == 0) {
                    // Characters come back as values from 0 to 255, with -1 kept for the end, so a
                    // negative char has to be made unsigned before comparing.
                    ASSERT_EQ(static_cast<unsigned char>(text[at]), reader->Read()) << source.name;
                    expected.Advance(text[at++]);
                } else {
                    ASSERT_TRUE(reader->HasMore()) << source.name;
                    size_t available = static_cast<size_t>(reader->GetEnd() - reader->GetNext());
                    // The step may be 0 and may not pass the end of the characters on offer. A
                    // longer wish is cut there, and a later turn of the loop goes on from that
                    // point.
                    size_t step = std::min<size_t>(available, engine() % 300);
                    ASSERT_EQ(text.substr(at, step), std::string(reader->GetNext(), step)) << source.name;
                    for (size_t i = 0; i < step; ++i) {
                        expected.Advance(text[at++]);
                    }
                    // Moving the pointer is all that tells the reader about the jump, so it must
                    // work out the breaks in the skipped characters itself.
                    reader->SetNext(reader->GetNext() + step);
                }
                // Asking on about one turn in five lets several reads and jumps pile up between
                // queries, and the queries themselves must not disturb later positions.
                if (engine() % 5 == 0) {
                    ASSERT_EQ(expected.line, reader->GetLine()) << source.name << " at " << at;
                    ASSERT_EQ(expected.column, reader->GetColumn()) << source.name << " at " << at;
                    ASSERT_EQ(expected.count, reader->GetCharacterCount()) << source.name << " at " << at;
                }
            }
            EXPECT_EQ(-1, reader->Peek()) << source.name;
            EXPECT_TRUE(reader->IsEOF()) << source.name;
            EXPECT_EQ(expected.line, reader->GetLine()) << source.name;
            EXPECT_EQ(expected.column, reader->GetColumn()) << source.name;
            EXPECT_EQ(static_cast<int>(text.size()), reader->GetCharacterCount()) << source.name;
        }
    }
}

TEST(PositioningTextReader, MarkKeepsItsPositionWhileReadingOn)
{
    for (const Source& source : kSources) {
        std::string text = MakeText(9, 2 * PositioningTextReader::ReadAheadSize);
        zv::RefPtr<zv::StringReader> inner;
        std::unique_ptr<PositioningTextReader> reader = source.make(text, &inner);
        Position expected;
        // Marks just before and right at block borders, and far behind.
        for (size_t markAt : {size_t{5}, size_t{4095}, size_t{4096}, size_t{5000}}) {
            while (static_cast<size_t>(expected.count) < markAt) {
                expected.Advance(static_cast<char>(reader->Read()));
            }
            reader->SetMark();
            // A copy of the model is kept, since the walk goes on and the mark must still report
            // this place afterwards.
            Position marked = expected;
            for (int i = 0; i < 700 && reader->Peek() >= 0; ++i) {
                expected.Advance(static_cast<char>(reader->Read()));
            }
            // The start values of -1 match no real position, so a call that wrote nothing would be
            // noticed.
            int line = -1;
            int column = -1;
            reader->GetMarkPosition(&line, &column);
            EXPECT_EQ(marked.line, line) << source.name << " mark at " << markAt;
            EXPECT_EQ(marked.column, column) << source.name << " mark at " << markAt;
        }
    }
}

// A shared inner reader gives up a character only when it is consumed, so
// that its owner can go on reading where the positioning reader stopped.
TEST(PositioningTextReader, ExactAccessLeavesTheInnerReaderInStep)
{
    zv::RefPtr<zv::StringReader> inner(new zv::StringReader("abc\r\ndef"), false);
    // Without an access argument the reader takes characters from the inner reader one by one.
    // Peeking leaves both readers at a, and reading moves both to b.
    PositioningTextReader reader(inner.Get());
    EXPECT_EQ('a', reader.Peek());
    EXPECT_EQ('a', inner->Peek());
    EXPECT_EQ('a', reader.Read());
    EXPECT_EQ('b', inner->Peek());

    ASSERT_TRUE(reader.HasMore());
    // The characters on offer end after b, because exact access takes no more than one from the
    // inner reader.
    reader.SetNext(reader.GetEnd());
    // Consumed but not yet handed on; Commit passes it to the inner reader.
    EXPECT_EQ('b', inner->Peek());
    reader.Commit();
    EXPECT_EQ('c', inner->Peek());
    // Nothing is pending any more, so a second commit must not take another character.
    reader.Commit();
    EXPECT_EQ('c', inner->Peek());

    EXPECT_EQ('c', reader.ReadChar());
    EXPECT_EQ('\r', reader.PeekChar());
    reader.Commit();
    EXPECT_EQ('\r', inner->Peek());
    EXPECT_EQ(3, reader.GetCharacterCount());
    // Testing for the end may look at the next character but must leave it with the inner reader.
    EXPECT_FALSE(reader.IsEOF());
    EXPECT_EQ('\r', inner->Peek());

    while (reader.Read() >= 0) {
    }
    EXPECT_EQ(-1, inner->Peek());
    EXPECT_EQ(1, reader.GetLine());
    EXPECT_EQ(3, reader.GetColumn());
    // The bulk reads are refused with an exception, even at the end of the text.
    EXPECT_THROW(reader.ReadToEnd(), zv::NotImplementedException);
    EXPECT_THROW(reader.ReadLine(nullptr), zv::NotImplementedException);
}

TEST(PositioningTextReader, EmptyTextEndsAtOnce)
{
    for (const Source& source : kSources) {
        zv::RefPtr<zv::StringReader> inner;
        std::unique_ptr<PositioningTextReader> reader = source.make("", &inner);
        EXPECT_EQ(-1, reader->Peek()) << source.name;
        EXPECT_EQ(-1, reader->Read()) << source.name;
        EXPECT_FALSE(reader->HasMore()) << source.name;
        EXPECT_TRUE(reader->IsEOF()) << source.name;
        // The read that returned -1 must not be counted as a character.
        EXPECT_EQ(0, reader->GetCharacterCount()) << source.name;
        EXPECT_EQ(0, reader->GetLine()) << source.name;
        EXPECT_EQ(0, reader->GetColumn()) << source.name;
    }
}

}  // namespace
