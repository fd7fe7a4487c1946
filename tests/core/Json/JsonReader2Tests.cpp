/*
 * Runs the JSON pull reader over small texts and checks the tokens, values, error codes and
 * positions it reports. ReadAllFrom flattens a whole run into an Outcome, which the table tests
 * compare with expected rows; other tests call Read or the typed reads step by step, where the
 * calls have to follow the order of the document. The last test needs no expected rows: it feeds
 * the same generated documents to a reader over a string and to one over a text reader, and
 * compares the two outcomes.
 */
#include "Base/Exception.h"
#include "IO/StringReader.h"
#include "Json/JsonReader2.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using zv::JsonParseError2;
using zv::JsonReader2;
using zv::JsonToken;

// Tokens as "Kind" or "Kind:value", then the outcome of the Read that
// returned false.
struct Outcome
{
    std::vector<std::string> tokens;
    // Zero means that no error was reported. Read returns false at a normal end as well as on
    // failure, so this field is what tells the two apart.
    int code = 0;
    int line = 0;
    int column = 0;
};

const char* TokenName(JsonToken token)
{
    switch (token) {
    case JsonToken::StartObject:
        return "StartObject";
    case JsonToken::EndObject:
        return "EndObject";
    case JsonToken::StartArray:
        return "StartArray";
    case JsonToken::EndArray:
        return "EndArray";
    case JsonToken::PropertyName:
        return "PropertyName";
    case JsonToken::Number:
        return "Number";
    case JsonToken::Null:
        return "Null";
    case JsonToken::Boolean:
        return "Boolean";
    case JsonToken::String:
        return "String";
    default:
        // Also catches token kinds without a case above, so an unexpected kind shows up as a
        // mismatch in the compared lists.
        return "None";
    }
}

// Takes the reader from the caller so that the same loop serves readers over a string and over a
// text reader. The text is needed only for its length, which limits the loop: a reader that never
// returned false would produce a wrong list instead of a hang.
Outcome ReadAllFrom(JsonReader2& reader, const std::string& text)
{
    Outcome outcome;
    // Bounded: every token consumes at least one character.
    for (size_t guard = 0; guard <= text.size() + 1 && reader.Read(); ++guard) {
        std::string token = TokenName(reader.GetTokenType());
        // An empty value adds no colon, so the string "" appears as plain String in the expected
        // rows.
        if (!reader.GetValue().IsEmpty()) {
            token += ":";
            // The explicit length keeps zero bytes inside a value, which a C string would cut off.
            token.append(reader.GetValue().c_str(), static_cast<size_t>(reader.GetValue().GetLength()));
        }
        // A Read can return true and still carry an error code, as a stray closing bracket does.
        // The mark makes that visible: EndArray!8 is a delivered token with code 8.
        if (reader.GetError().code != 0) {
            token += "!" + std::to_string(reader.GetError().code);
        }
        outcome.tokens.push_back(token);
    }
    // Taken after the loop, so it reflects the Read that returned false, which may have replaced
    // the code of an earlier token.
    outcome.code = reader.GetError().code;
    outcome.line = reader.GetError().line;
    outcome.column = reader.GetError().column;
    return outcome;
}

Outcome ReadAll(const std::string& text)
{
    JsonReader2 reader(zv::String(text.data(), static_cast<int>(text.size())));
    return ReadAllFrom(reader, text);
}

using Tokens = std::vector<std::string>;

TEST(JsonReader2, TokenSequences)
{
    struct Case
    {
        const char* text;
        Tokens tokens;
    };
    // Numbers are compared as the text they were written in, without the blanks around them. In
    // the row of escapes each backslash pair of the JSON text becomes one character of the value.
    const Case cases[] = {
        {"{\"a\": [1, true, null, \"x\"]}",
         {"StartObject", "PropertyName:a", "StartArray", "Number:1", "Boolean:true", "Null", "String:x", "EndArray",
          "EndObject"}},
        {"{}", {"StartObject", "EndObject"}},
        {"[]", {"StartArray", "EndArray"}},
        {" -1.5e3 ", {"Number:-1.5e3"}},
        {"{\"a\":{\"b\":[]},\"c\":false}",
         {"StartObject", "PropertyName:a", "StartObject", "PropertyName:b", "StartArray", "EndArray", "EndObject",
          "PropertyName:c", "Boolean:false", "EndObject"}},
        {"\"q\\\"\\\\\\/\\b\\f\\n\\r\\t\"", {"String:q\"\\/\b\f\n\r\t"}},
        {"[\"\"]", {"StartArray", "String", "EndArray"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Outcome outcome = ReadAll(c.text);
        EXPECT_EQ(c.tokens, outcome.tokens) << c.text;
        EXPECT_EQ(0, outcome.code) << c.text;
    }
}

TEST(JsonReader2, ErrorTable)
{
    struct Case
    {
        const char* text;
        // The tokens delivered before the failure. A property name counts only once its colon has
        // been read, so {"a" and {"a" 1} yield StartObject alone.
        Tokens tokens;
        int code;
    };
    // A code survives later tokens that succeed. In [1}] the brace is returned with code 7 and
    // leaves the array open; the bracket then closes the array but still shows 7, and the end of
    // the text adds no error of its own, so 7 is also the final code.
    const Case cases[] = {
        // A stray closing bracket is returned with its code and leaves the
        // level open, so the end of the text then reports that level.
        {"[1,]", {"StartArray", "Number:1", "EndArray!8"}, JsonParseError2::UnexpectedEndOfText},
        {"{\"a\":1,}", {"StartObject", "PropertyName:a", "Number:1", "EndObject!7"},
         JsonParseError2::UnexpectedEndOfText},
        {"[1 2]", {"StartArray", "Number:1"}, JsonParseError2::MissingValueSeparator},
        {"1 2", {"Number:1"}, JsonParseError2::MissingValueSeparator},
        {"[1", {"StartArray", "Number:1"}, JsonParseError2::UnexpectedEndOfText},
        {"{\"a\"", {"StartObject"}, JsonParseError2::UnexpectedEndOfText},
        {"\"a\\x\"", {}, JsonParseError2::BadEscape},
        {"\"a\tb\"", {}, JsonParseError2::ControlCharacterInString},
        {"\"abc", {}, JsonParseError2::UnterminatedString},
        {"1e999", {}, JsonParseError2::NumberOverflow},
        {"1.2.3", {}, JsonParseError2::BadNumber},
        {"-", {}, JsonParseError2::BadNumber},
        {"nul", {}, JsonParseError2::BadLiteral},
        {"[tru]", {"StartArray"}, JsonParseError2::BadLiteral},
        {"1]", {"Number:1", "EndArray!8"}, JsonParseError2::UnexpectedEndArray},
        {"[1}]", {"StartArray", "Number:1", "EndObject!7", "EndArray!7"}, JsonParseError2::UnexpectedEndObject},
        {"{\"a\":1]}", {"StartObject", "PropertyName:a", "Number:1", "EndArray!8", "EndObject!8"},
         JsonParseError2::UnexpectedEndArray},
        {"{\"a\" 1}", {"StartObject"}, JsonParseError2::MissingNameSeparator},
        {"{\"a\";1}", {"StartObject"}, JsonParseError2::MissingNameSeparator},
        {"{1:2}", {"StartObject"}, JsonParseError2::InvalidToken},
        {"[}", {"StartArray"}, JsonParseError2::InvalidToken},
        {"\"\\u12\"", {}, JsonParseError2::BadEscape},
        {"\"\\uDC00\"", {}, JsonParseError2::BadEscape},
        {"\"\\uD800x\"", {}, JsonParseError2::BadEscape},
        {"\"\\uD800\\u0041\"", {}, JsonParseError2::BadEscape},
    };
    for (const Case& c : cases) {
        Outcome outcome = ReadAll(c.text);
        EXPECT_EQ(c.tokens, outcome.tokens) << c.text;
        EXPECT_EQ(c.code, outcome.code) << c.text;
    }
}

TEST(JsonReader2, UnicodeEscapesDecodeToNarrowText)
{
    struct Case
    {
        const char* text;
        zv::String expected;
    };
    // Hex digits are accepted in either case. The last row joins a surrogate pair: 0xD83D and
    // 0xDE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    const Case cases[] = {
        {"\"\\u0041\\u00e9\"", zv::String::FromCString(ZV_W("A\u00e9"), -1)},
        {"\"\\u65e5\\u672C\"", zv::String::FromCString(ZV_W("\u65e5\u672c"), -1)},
        {"\"x\\uD83D\\uDE00y\"", zv::String::FromCString(ZV_W("x\U0001F600y"), -1)},
    };
    for (const Case& c : cases) {
        JsonReader2 reader(c.text);
        ASSERT_TRUE(reader.Read()) << c.text;
        EXPECT_TRUE(reader.GetValue() == c.expected) << c.text;
    }
    JsonReader2 nul("\"a\\u0000b\"");
    ASSERT_TRUE(nul.Read());
    // The escaped zero is an ordinary character of the value: a, zero, b make length 3.
    ASSERT_EQ(3, nul.GetValue().GetLength());
    EXPECT_EQ('\0', nul.GetValue()[1]);
}

TEST(JsonReader2, ErrorPositionsCountLinesAndColumns)
{
    struct Case
    {
        const char* text;
        int line;
        int column;
    };
    // Lines count from 0. \r\n is one line end, but \r\r is two. In the first three rows column 6
    // counts the two blanks, nul and the bracket that ends the bad word; in the last row column 2
    // counts only the quote and the a before the tab.
    const Case cases[] = {
        {"[1,\n  nul]", 1, 6},
        {"[1,\r\n  nul]", 1, 6},
        {"[1,\r\r  nul]", 2, 6},
        {"\"a\tb\"", 0, 2},
    };
    for (const Case& c : cases) {
        Outcome outcome = ReadAll(c.text);
        EXPECT_NE(0, outcome.code) << c.text;
        EXPECT_EQ(c.line, outcome.line) << c.text;
        EXPECT_EQ(c.column, outcome.column) << c.text;
    }
}

TEST(JsonReader2, FailedReadStopsAtTheSameCharacterAgain)
{
    JsonReader2 reader("[1 2]");
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    EXPECT_FALSE(reader.Read());
    // A reader that stepped over the offending 2 on failure would return it as a number here.
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(JsonParseError2::MissingValueSeparator, reader.GetError().code);
}

// The value is made only when asked for: a read that fails first leaves it
// as the last token gave it, whether it lay in the text or was collected
// (escapes, a caller's reader).
TEST(JsonReader2, ValueAskedForAfterAFailedReadIsTheLastToken)
{
    // The 2 without a comma makes the third Read fail, after the bracket and the token under test
    // have been delivered.
    const char* const texts[] = {"[\"plain\" 2]", "[\"a\\\"b\" 2]", "[12.5e3 2]", "[true 2]"};
    const char* const values[] = {"plain", "a\"b", "12.5e3", "true"};
    for (int streamed = 0; streamed < 2; ++streamed) {
        for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
            const zv::String text(texts[i]);
            // Declared before the JSON reader, so it is destroyed after it.
            zv::RefPtr<zv::StringReader> inner(new zv::StringReader(text), false);
            std::unique_ptr<JsonReader2> reader =
                streamed != 0 ? std::make_unique<JsonReader2>(inner.Get()) : std::make_unique<JsonReader2>(text);
            ASSERT_TRUE(reader->Read());
            ASSERT_TRUE(reader->Read()) << texts[i];
            EXPECT_FALSE(reader->Read());
            EXPECT_EQ(JsonParseError2::MissingValueSeparator, reader->GetError().code);
            EXPECT_EQ(std::string(values[i]), reader->GetValue().c_str()) << texts[i] << (streamed ? " streamed" : "");
        }
    }
}

TEST(JsonReader2, TypedReadsFollowTheEffectMetadataShape)
{
    JsonReader2 reader("{\"vertexShaders\": [\"a.vs\", \"b.vs\"], \"enabled\": true, \"debug\": false}");
    reader.ReadAsStartObject();
    EXPECT_TRUE(reader.ReadAsPropertyName() == "vertexShaders");
    reader.ReadAsStartArray();
    EXPECT_TRUE(reader.ReadAsString() == "a.vs");
    EXPECT_TRUE(reader.ReadAsString() == "b.vs");
    reader.ReadAsEndArray();
    EXPECT_TRUE(reader.ReadAsPropertyName() == "enabled");
    EXPECT_TRUE(reader.ReadAsBool());
    // The name debug is not checked, but it has to be consumed before its value can be read.
    reader.ReadAsPropertyName();
    EXPECT_FALSE(reader.ReadAsBool());
    reader.ReadAsEndObject();
    // The root object is closed and the text is used up, so a typed read throws where Read would
    // return false.
    EXPECT_THROW(reader.ReadAsPropertyName(), zv::InvalidFormatException);

    JsonReader2 number("[5]");
    number.ReadAsStartArray();
    // The number is not turned into text: a typed read throws when the token is of another kind.
    EXPECT_THROW(number.ReadAsString(), zv::InvalidFormatException);
    // The cast selects the constructor that takes a text reader.
    EXPECT_THROW(JsonReader2(static_cast<zv::TextReader*>(nullptr)), zv::ArgumentException);
}

// Text in memory takes the common tokens over its pointer range, text from
// a reader goes through the reader: across a large generated set of
// documents, valid and broken anywhere, both give the same tokens, values,
// codes, lines and columns.
TEST(JsonReader2, TextInPlaceAndTextFromAReaderAgree)
{
    // Whole tokens, broken ones and single characters, so that joining them at random gives errors
    // in many places. The zero byte needs the count constructor, because a literal would end
    // before it.
    const std::string pieces[] = {"{",      "}",     "[",        "]",       ",",        ":",      " ",     "\r\n",
                                  "\"k\"",  "\"a\\\"b\"", "\"\\u00e9\"", "\"\\q\"", "\"\t\"", "\"x",  "1",     "-1.5e3",
                                  "1e999",  "1.2.3", "-",        "null",    "nul",      "true",   "fals",  "007",
                                  std::string(1, '\0'), "\\", "\"\\",   "+5",      ".5",       "\xC3\xA9", "\n",   "\"\""};
    // The fixed start value gives the same documents on every run, so a failure can be repeated.
    uint32_t state = 77;
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped before
        // the remainder is taken.
        return (state >> 8) % bound;
    };
    std::vector<std::string> documents;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const uint32_t count = 1 + next(14);
        for (uint32_t k = 0; k < count; ++k) {
            text += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
        }
        documents.push_back(text);
    }
    const std::string valid = "{\"id\": 7, \"name\": \"it\\\"em\",\n \"tags\": [\"a\", \"bc\"], \"on\": false,\r\n"
                              "\"p\": null, \"pos\": {\"x\": -1.5e3, \"y\": 12}} 1, 2";
    // Cuts the text at every length from nothing to the whole, which ends it inside names,
    // escapes, numbers, literals and the \r\n. The uncut text still has values after the root
    // object.
    for (size_t cut = 0; cut <= valid.size(); ++cut) {
        documents.push_back(valid.substr(0, cut));
    }
    // Turns an exception into an Outcome holding its type name, so two readers that throw the same
    // type agree, and one that throws alone is reported as a difference. Tokens read before the
    // exception are not kept.
    const auto outcomeOf = [](JsonReader2& reader, const std::string& text) {
        try {
            return ReadAllFrom(reader, text);
        } catch (const zv::Exception& e) {
            Outcome thrown;
            thrown.tokens.push_back(std::string("threw ") + typeid(e).name());
            return thrown;
        }
    };
    for (const std::string& text : documents) {
        const zv::String shared(text.data(), static_cast<int>(text.size()));
        JsonReader2 inPlace(shared);
        zv::RefPtr<zv::StringReader> source = zv::NewObject<zv::StringReader>(shared);
        JsonReader2 fromReader(source.Get());
        const Outcome a = outcomeOf(inPlace, text);
        const Outcome b = outcomeOf(fromReader, text);
        // The outcome of the text reader stands as the expected side. The assertions stop at the
        // first document that differs and print it.
        ASSERT_EQ(b.tokens, a.tokens) << text;
        ASSERT_EQ(b.code, a.code) << text;
        ASSERT_EQ(b.line, a.line) << text;
        ASSERT_EQ(b.column, a.column) << text;
    }
}

}  // namespace
