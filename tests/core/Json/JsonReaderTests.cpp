/*
 * Drives JsonReader over short and generated documents and checks what it reports.
 * RecordingHandler turns each callback into a string, so a whole parse can be compared as one
 * list, next to the error code and offset. Check does that for the tables of good and broken
 * documents; other tests cover the nesting limit, a handler that ends the parse and reuse of one
 * reader. The last test needs no written expectations, as it parses each text in two ways and
 * compares the runs.
 */
#include "Json/JsonHandler.h"
#include "IO/StringReader.h"
#include "Json/JsonReader.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zv::JsonParseError;

// Records every callback as text; can stop at a chosen callback.
class RecordingHandler : public zv::JsonHandler
{
public:
    std::vector<std::string> calls;
    std::string stopAt;

    bool OnNull() override { return Record("null"); }
    bool OnBool(bool value) override { return Record(value ? "true" : "false"); }
    bool OnDouble(double value) override
    {
        char text[64];
        // Six significant digits are kept, so -1.5e3 is recorded as -1500, and numbers that differ
        // only beyond that compare equal.
        std::snprintf(text, sizeof(text), "%g", value);
        return Record(text);
    }
    bool OnString(const char* text, int length) override
    {
        return Record("s:" + std::string(text, static_cast<size_t>(length)));
    }
    bool OnStartArray() override { return Record("["); }
    bool OnEndArray(int count) override { return Record("]" + std::to_string(count)); }
    bool OnStartObject() override { return Record("{"); }
    bool OnKey(const char* text, int length) override
    {
        return Record("k:" + std::string(text, static_cast<size_t>(length)) + "," + std::to_string(length));
    }
    bool OnEndObject(int count) override { return Record("}" + std::to_string(count)); }

private:
    // Stores the call before comparing it, so the callback that stops the parse is in the list
    // too. The match is by text, at the first callback that reads like stopAt; no recorded text is
    // empty, so an unset stopAt stops nothing.
    bool Record(const std::string& call)
    {
        calls.push_back(call);
        return call != stopAt;
    }
};

using Calls = std::vector<std::string>;

struct Case
{
    std::string text;
    Calls calls;
    int code;
    int offset;
};

void Check(const Case& c)
{
    RecordingHandler handler;
    zv::JsonReader reader(&handler);
    reader.Parse(zv::String(c.text.data(), static_cast<int>(c.text.size())));
    EXPECT_EQ(c.calls, handler.calls) << c.text;
    EXPECT_EQ(c.code, reader.GetError().code) << c.text;
    EXPECT_EQ(c.offset, reader.GetError().offset) << c.text;
}

TEST(JsonReader, Documents)
{
    // Closing callbacks carry a count: 3 for three array elements, 2 for the keys a and b. A
    // leading plus, a leading point and leading zeros are accepted, unlike in strict JSON, so 007
    // gives 7.
    const Case cases[] = {
        {"[]", {"[", "]0"}, 0, 0},
        {"{}", {"{", "}0"}, 0, 0},
        {"[1, 2 ,3]", {"[", "1", "2", "3", "]3"}, 0, 0},
        {" {\"a\": [true, false, null], \"b\": \"x\\ty\"} ",
         {"{", "k:a,1", "[", "true", "false", "null", "]3", "k:b,1", "s:x\ty", "}2"},
         0,
         0},
        {"+5", {"5"}, 0, 0},
        {".5", {"0.5"}, 0, 0},
        {"007", {"7"}, 0, 0},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

TEST(JsonReader, ErrorCodesWithOffsets)
{
    // Each list holds the callbacks made before the error; they are not taken back. Offsets are
    // zero-based: nullx reports null and then fails at 4, and [0, 1.2.3] fails at 7, the second
    // point. An overflowing number is reported at its first character, so 1e999 gives 0.
    const Case cases[] = {
        {"", {}, JsonParseError::EmptyDocument, 0},
        {" \n\t ", {}, JsonParseError::EmptyDocument, 4},
        {"[1,]", {"[", "1"}, JsonParseError::BadNumber, 3},
        {"{\"a\":1,}", {"{", "k:a,1", "1"}, JsonParseError::MissingMemberName, 7},
        {"1 2", {"1"}, JsonParseError::TrailingContent, 2},
        {"[1", {"[", "1"}, JsonParseError::BadArraySeparator, 2},
        {"[1;2]", {"[", "1"}, JsonParseError::BadArraySeparator, 2},
        {"nul", {}, JsonParseError::BadLiteral, 3},
        {"nulx", {}, JsonParseError::BadLiteral, 3},
        {"nullx", {"null"}, JsonParseError::TrailingContent, 4},
        {"\"a\\u0041\"", {}, JsonParseError::BadStringCharacter, 3},
        {"\"a\tb\"", {}, JsonParseError::BadStringCharacter, 2},
        {"\"abc", {}, JsonParseError::UnterminatedString, 4},
        {"1e999", {}, JsonParseError::NumberOverflow, 0},
        {"[0, 1.2.3]", {"[", "0"}, JsonParseError::BadNumber, 7},
        {"-", {}, JsonParseError::BadNumber, 0},
        {"{\"k\" 1}", {"{", "k:k,1"}, JsonParseError::MissingColon, 5},
        {"{\"a\":1 \"b\":2}", {"{", "k:a,1", "1"}, JsonParseError::BadObjectSeparator, 7},
        {"{1:2}", {"{"}, JsonParseError::MissingMemberName, 1},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

TEST(JsonReader, NestingIsLimited)
{
    const int limit = zv::JsonReader::MaxDepth;
    Case deepest{std::string(limit, '[') + std::string(limit, ']'), {}, 0, 0};
    RecordingHandler handler;
    zv::JsonReader reader(&handler);
    reader.Parse(deepest.text.c_str(), -1);
    EXPECT_EQ(0, reader.GetError().code);
    // Each level gives one start and one end callback. The count must be read before the next
    // parse, as the handler keeps adding to the same list.
    EXPECT_EQ(static_cast<size_t>(2 * limit), handler.calls.size());

    std::string tooDeep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    reader.Parse(tooDeep.c_str(), -1);
    EXPECT_EQ(JsonParseError::NestingTooDeep, reader.GetError().code);
    // The first limit brackets are accepted, so the first one too many sits at index limit.
    EXPECT_EQ(limit, reader.GetError().offset);

    std::string hostile(200000, '{');
    reader.Parse(hostile.c_str(), -1);
    // A member name must follow the brace, so the second brace already fails and the depth limit
    // is not reached. Arrays nest directly, so the next case does reach it.
    EXPECT_EQ(JsonParseError::MissingMemberName, reader.GetError().code);
    std::string hostileArrays(200000, '[');
    reader.Parse(hostileArrays.c_str(), -1);
    EXPECT_EQ(JsonParseError::NestingTooDeep, reader.GetError().code);
}

TEST(JsonReader, HandlerStopsTheParse)
{
    RecordingHandler handler;
    handler.stopAt = "{";
    zv::JsonReader reader(&handler);
    reader.Parse("{\"a\": 1}", -1);
    // The stopping callback is the last one made; the key and number are not reported.
    EXPECT_EQ(Calls{"{"}, handler.calls);
    EXPECT_EQ(JsonParseError::HandlerStopped, reader.GetError().code);
}

TEST(JsonReader, EachParseStartsWithACleanRecord)
{
    RecordingHandler handler;
    zv::JsonReader reader(&handler);
    reader.Parse("[1,", -1);
    EXPECT_TRUE(reader.HasError());
    reader.Parse("[1]", -1);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(0, reader.GetError().offset);
    reader.Parse(nullptr, 0);
    EXPECT_EQ(JsonParseError::EmptyDocument, reader.GetError().code);
}

// Text in memory is parsed over its pointer range, text from a reader
// through the reader. Every document of a large generated set, valid and
// broken at every kind of place, and with a handler that stops at each
// callback in turn, must give the same callbacks, code and offset both ways.
TEST(JsonReader, TextInPlaceAndTextFromAReaderAgree)
{
    // The zero character is built by constructor, because a literal holding only it would turn
    // into an empty string. Documents are therefore passed on with their length.
    const std::string pieces[] = {"{",     "}",     "[",       "]",      ",",      ":",     " ",      "\n",
                                  "\"k\"", "\"a\\\"b\"", "\"\\u\"", "\"\\q\"", "\"\t\"", "\"x", "1",     "-1.5e3",
                                  "1e999", "1.2.3", "-",      "null",   "nul",    "true",  "fals",   "007",
                                  std::string(1, '\0'), "\\",  "\"\\", "+5",     ".5",     "\xC3\xA9", "tru",   "0"};
    // The fixed seed gives the same documents on every run, so a failure can be repeated. The
    // generator drops its low eight bits, which repeat in short cycles when the state wraps at 32
    // bits.
    uint32_t state = 2024;
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    std::vector<std::string> documents = {"", " ", "[]", "{}", "[1, 2 ,3]", "{\"a\": [1, true, null, \"x\"]}"};
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const uint32_t count = 1 + next(12);
        for (uint32_t k = 0; k < count; ++k) {
            text += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
        }
        documents.push_back(text);
    }
    // Valid documents broken by cutting them anywhere.
    const std::string valid = "{\"id\": 7, \"name\": \"it\\\"em\", \"tags\": [\"a\", \"bc\"], \"on\": false, "
                              "\"p\": null, \"pos\": {\"x\": -1.5e3, \"y\": 12}}";
    // The bound is inclusive: the first cut is empty and the last is the whole document.
    for (size_t cut = 0; cut <= valid.size(); ++cut) {
        documents.push_back(valid.substr(0, cut));
    }
    for (const std::string& text : documents) {
        RecordingHandler plain;
        zv::JsonReader inPlace(&plain);
        inPlace.Parse(zv::String(text.data(), static_cast<int>(text.size())));
        const size_t callCount = plain.calls.size();
        // The plain run supplies the texts to stop at. For [] there are two, so stop 0 and 1 end
        // the parse early, and stop 2 leaves stopAt unset and runs to the end. One document gets
        // at most six runs.
        for (size_t stop = 0; stop <= callCount && stop < 6; ++stop) {
            RecordingHandler first;
            RecordingHandler second;
            if (stop < callCount) {
                first.stopAt = second.stopAt = plain.calls[stop];
            }
            zv::JsonReader a(&first);
            a.Parse(zv::String(text.data(), static_cast<int>(text.size())));
            zv::RefPtr<zv::StringReader> source =
                zv::NewObject<zv::StringReader>(zv::String(text.data(), static_cast<int>(text.size())));
            zv::JsonReader b(&second);
            b.Parse(source.Get());
            ASSERT_EQ(second.calls, first.calls) << text;
            ASSERT_EQ(b.GetError().code, a.GetError().code) << text;
            ASSERT_EQ(b.GetError().offset, a.GetError().offset) << text;
        }
    }
}

}  // namespace
