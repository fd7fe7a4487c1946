/*
 * Runs the same JSON and XML texts through the readers from different sources and expects equal
 * outcomes. Helpers flatten the events, tokens or nodes of a run into one string together with its
 * error and position, so a single comparison covers content, order and the way a run fails.
 * Another test looks at the caller's text reader after each step to see which character comes
 * next. The XML test also shifts a sample and a set of malformed texts over a block border, where
 * reading ahead is most likely to differ.
 */
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/PositioningTextReader.h"
#include "IO/StringReader.h"
#include "Json/JsonHandler.h"
#include "Json/JsonReader.h"
#include "Json/JsonReader2.h"
#include "Text/GenericString.h"
#include "Xml/XmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The readers scan text in memory in place, take a caller's text reader one
// character at a time, and read a source of their own ahead in blocks. Each
// way must give the same events, tokens, nodes, failures and positions.
namespace {

zv::String ToString(const std::string& text)
{
    return zv::String(text.data(), static_cast<int>(text.size()));
}

zv::RefPtr<zv::StringReader> MakeSource(const std::string& text)
{
    return zv::RefPtr<zv::StringReader>(new zv::StringReader(ToString(text)), false);
}

// Writes each callback as a short mark with its value and a closing bar, so an empty array gives
// [|]0| with its element count. Each callback returns true, so the handler itself does not ask the
// parser to stop.
class RecordingHandler : public zv::JsonHandler
{
public:
    std::string calls;

    bool OnNull() override { return Add("n"); }
    bool OnBool(bool value) override { return Add(value ? "t" : "f"); }
    bool OnDouble(double value) override { return Add("d" + std::to_string(value)); }
    bool OnString(const char* text, int length) override
    {
        // The given length decides how much is kept, so a null character inside the text would not
        // cut it short.
        return Add("s" + std::string(text, static_cast<size_t>(length)));
    }
    bool OnStartArray() override { return Add("["); }
    bool OnEndArray(int count) override { return Add("]" + std::to_string(count)); }
    bool OnStartObject() override { return Add("{"); }
    bool OnKey(const char* text, int length) override
    {
        return Add("k" + std::string(text, static_cast<size_t>(length)));
    }
    bool OnEndObject(int count) override { return Add("}" + std::to_string(count)); }

private:
    bool Add(const std::string& call)
    {
        calls += call + "|";
        return true;
    }
};

// Valid texts stand beside ones that fail in different places: a bad literal after a line break, a
// raw tab in a string, a missing colon or comma, an open string, blank input and a bracket too
// many.
const char* const kJsonTexts[] = {
    "{\"a\": [1, true, null, \"x\"], \"b\": {\"c\": -1.5e3, \"d\": \"q\\\"\\\\\\/\\b\\f\\n\\r\\t\"}}",
    " [ 0.25 , 1e999 ] ",
    "[1,\r\n  nul]",
    "[\"abc\tdef\"]",
    "{\"k\" 1}",
    "\"unterminated",
    "[1 2]",
    "123456789012345678901234567890",
    "{\"\\u00e9\": \"\\uD83D\\uDE00\"}",
    "[1.2.3]",
    "  ",
    "[]]",
};

struct JsonEventOutcome
{
    std::string calls;
    int code;
    int offset;
};

JsonEventOutcome ParseEvents(const std::string& text, bool overSource)
{
    RecordingHandler handler;
    zv::JsonReader reader(&handler);
    if (overSource) {
        zv::RefPtr<zv::StringReader> source = MakeSource(text);
        reader.Parse(source.Get());
    } else {
        reader.Parse(ToString(text));
    }
    // Code and offset are copied out because the reader they come from ends with this function.
    return {handler.calls, reader.GetError().code, reader.GetError().offset};
}

TEST(ReaderSources, JsonEventsAreTheSameOverACallersReader)
{
    for (const char* text : kJsonTexts) {
        JsonEventOutcome inPlace = ParseEvents(text, false);
        JsonEventOutcome overSource = ParseEvents(text, true);
        EXPECT_EQ(inPlace.calls, overSource.calls) << text;
        EXPECT_EQ(inPlace.code, overSource.code) << text;
        EXPECT_EQ(inPlace.offset, overSource.offset) << text;
    }
}

std::string ReadTokens(zv::JsonReader2& reader)
{
    std::string tokens;
    // The limit of 100 reads keeps a reader that no longer advances from hanging the test.
    for (int guard = 0; guard < 100 && reader.Read(); ++guard) {
        tokens += std::to_string(static_cast<int>(reader.GetTokenType())) + ":" + reader.GetValue().c_str() + "!" +
                  std::to_string(reader.GetError().code) + "|";
    }
    // The final error is added with its line and column, so two runs with equal tokens still
    // differ if they stop for another reason or at another place.
    const zv::JsonReader2::ErrorInfo& error = reader.GetError();
    return tokens + "=" + std::to_string(error.code) + "@" + std::to_string(error.line) + "," +
           std::to_string(error.column);
}

TEST(ReaderSources, JsonTokensAreTheSameOverACallersReader)
{
    for (const char* text : kJsonTexts) {
        zv::JsonReader2 inPlace(ToString(text));
        zv::RefPtr<zv::StringReader> source = MakeSource(text);
        zv::JsonReader2 overSource(source.Get());
        EXPECT_EQ(ReadTokens(inPlace), ReadTokens(overSource)) << text;
    }
}

// The caller's reader has given up exactly what the JSON reader consumed:
// a value's end is peeked, never taken.
TEST(ReaderSources, CallersReaderStandsAfterWhatWasConsumed)
{
    zv::RefPtr<zv::StringReader> events = MakeSource(" [1, 2] x");
    RecordingHandler handler;
    zv::JsonReader eventReader(&handler);
    eventReader.Parse(events.Get());
    EXPECT_EQ(zv::JsonParseError::TrailingContent, eventReader.GetError().code);
    // After the array the parser skips the blank and looks at x to find that content follows. It
    // must not take x, so the caller can still read it.
    EXPECT_EQ('x', events->Read());

    zv::RefPtr<zv::StringReader> tokens = MakeSource("[12 \"a\"]");
    zv::JsonReader2 tokenReader(tokens.Get());
    // The first read takes only the bracket. The second takes 12 and has to look at the blank to
    // know that the number is over. The third finds a quote where a comma or bracket is due and
    // fails without taking it.
    ASSERT_TRUE(tokenReader.Read());
    EXPECT_EQ('1', tokens->Peek());
    ASSERT_TRUE(tokenReader.Read());
    EXPECT_EQ(' ', tokens->Peek());
    EXPECT_FALSE(tokenReader.Read());
    EXPECT_EQ('"', tokens->Peek());

    zv::RefPtr<zv::StringReader> nodes = MakeSource("<a x=\"1\">text<b/>");
    zv::XmlReader nodeReader(nodes.Get());
    ASSERT_TRUE(nodeReader.Read());
    // The start tag is consumed up to and including its closing bracket, while the text node ends
    // at the next tag's opening bracket, which stays unread.
    EXPECT_EQ('t', nodes->Peek());
    ASSERT_TRUE(nodeReader.Read());
    EXPECT_EQ('<', nodes->Peek());
}

// Reads a source that it alone holds, as the file reader does.
class OwnedSourceXmlReader : public zv::XmlReader
{
public:
    // The source comes in through InitializeReader and not through the constructor for a caller's
    // reader, which is how the test reaches the read-ahead path.
    explicit OwnedSourceXmlReader(zv::TextReader* source) { InitializeReader(source); }
};

std::string ReadNodes(zv::XmlReader& reader)
{
    std::string nodes;
    try {
        while (reader.Read()) {
            nodes += std::to_string(static_cast<int>(reader.GetNodeType())) + " " + reader.GetName().c_str() + "=" +
                     reader.GetValue().c_str() + (reader.IsEmptyElement() ? "/" : "");
            // Moving to an attribute changes what the name and value calls return, so the node's
            // own data has to be written before this loop.
            while (reader.MoveToNextAttribute()) {
                nodes += std::string(" ") + reader.GetName().c_str() + "=" + reader.GetValue().c_str();
            }
            nodes += "|";
        }
    } catch (const zv::Exception& e) {
        // The message becomes part of the result, so sources must agree on the failure as well as
        // on the nodes read before it. The position is added in either case.
        nodes += std::string("failed: ") + e.GetMessage();
    }
    return nodes + "@" + std::to_string(reader.GetLineNumber()) + "," + std::to_string(reader.GetLinePosition());
}

// Every construct, with breaks of each kind and text that straddles
// whatever lies at its start.
const char kXmlSample[] =
    "<?xml version=\"1.0\"?>\r\n<?pi some data?>\n<r a=\"1\" long.name-x=\"v&amp;w &lt;\">\r"
    "  text &nbsp; more&lt;&gt;&apos;&quot;&unclosed <!-- c - d -->\r\n<e/><f x=\"\xE3\x81\x82\"></f>"
    "\xE6\x97\xA5\xE6\x9C\xAC&x;</r>\n";

const char* const kXmlFailures[] = {
    "<a></b>", "<a x=\"1\" y></a>", "<a><!-- a--b --></a>", "<a/ >", "<?pi a?b?>", "<a x=\"1", "<a", "</a>",
};

// The padding comment moves the sample across the border of the first
// read-ahead block, one character at a time.
TEST(ReaderSources, XmlNodesAreTheSameFromEverySource)
{
    std::vector<std::string> texts;
    const int border = zv::detail::PositioningTextReader::ReadAheadSize;
    // The array size includes the terminator, which is not part of the sample.
    const int sampleLength = static_cast<int>(sizeof(kXmlSample) - 1);
    for (int shift = 0; shift <= sampleLength; ++shift) {
        // The comment marks take 7 characters, so the padding is border minus shift long and the
        // sample starts shift characters before the border. At shift 0 it begins on the border,
        // and at the last shift it ends there.
        texts.push_back("<!--" + std::string(static_cast<size_t>(border - 7 - shift), 'p') +
                        "-->" + kXmlSample);
    }
    for (const char* failure : kXmlFailures) {
        for (int shift = 0; shift < 12; ++shift) {
            // Here the padding is border - 5 + shift characters long, so each failing text starts
            // from 5 characters before the border to 6 behind it.
            texts.push_back("<!--" + std::string(static_cast<size_t>(border - 12 + shift), 'p') + "-->" +
                            failure);
        }
    }
    for (const std::string& text : texts) {
        zv::XmlReader inPlace(ToString(text));
        std::string expected = ReadNodes(inPlace);
        zv::RefPtr<zv::StringReader> shared = MakeSource(text);
        zv::XmlReader overSource(shared.Get());
        // The message leaves out most of the padding. Each text is longer than border - 20, so the
        // substring call stays in range.
        EXPECT_EQ(expected, ReadNodes(overSource)) << text.substr(static_cast<size_t>(border - 20));
        zv::RefPtr<zv::StringReader> owned = MakeSource(text);
        OwnedSourceXmlReader readAhead(owned.Get());
        EXPECT_EQ(expected, ReadNodes(readAhead)) << text.substr(static_cast<size_t>(border - 20));
        // Stops after the first text that fails, since its neighbours differ by one shift and
        // would mostly repeat the message.
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
