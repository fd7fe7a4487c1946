#pragma once

#include "Base/RefPtr.h"
#include "Json/JsonParseError.h"
#include "Text/GenericString.h"

#include <string>

namespace zv {

class JsonHandler;
class MemoryStream;
class TextReader;

namespace detail {
class PositioningTextReader;
}

// Parses one JSON document by recursive descent and reports each value to a
// handler. Failures are recorded, never thrown: each Parse starts with a
// clean record, and a failure keeps the offset of the character at which it
// was found. Used by one thread at a time.
class JsonReader
{
public:
    // Deeper nesting of arrays and objects stops with NestingTooDeep rather
    // than exhausting the stack.
    static constexpr int MaxDepth = 512;

    struct ErrorInfo
    {
        JsonParseError code;
        // 0-based character index of the failure; the text's length when
        // the text ended too early.
        int offset = 0;
        String message;
    };

    explicit JsonReader(JsonHandler* handler);
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;
    ~JsonReader();

    void Parse(TextReader* textReader);
    void Parse(const String& text);
    // A negative length reads up to the terminating NUL.
    void Parse(const char* text, int length);

    const ErrorInfo& GetError() const { return mError; }
    bool HasError() const { return mError.code != JsonParseError::NoError; }

private:
    // Text that lies whole in memory is parsed over its pointer range, the
    // position kept in a local rather than in the reader; each function
    // returns where it stopped, or null after recording a failure. It gives
    // what the reader-driven functions below give, failures and offsets
    // included.
    class InPlaceParser;

    void ParseDocument(detail::PositioningTextReader* reader);
    bool ParseValue(int depth);
    bool ParseLiteral();
    bool ParseNumber();
    bool ParseString(bool isKey);
    bool CollectString(const char* begin, const char* p);
    bool ParseArray(int depth);
    bool ParseObject(int depth);
    void SkipWhiteSpace();
    void SkipWhiteSpaceSlow();
    int PeekChar();
    int ReadChar();
    int GetOffset() const;
    void Write(const char* begin, const char* end);
    bool Fail(int code, int offset);
    // The offset of a failure found at the character just read, or at the
    // end of the text when `ch` is the end value.
    int OffsetOfRead(int ch) const { return ch < 0 ? GetOffset() : GetOffset() - 1; }

    ErrorInfo mError;
    JsonHandler* mHandler;
    // The text being parsed, counting what the parse consumed; set only
    // during Parse.
    detail::PositioningTextReader* mReader = nullptr;
    RefPtr<MemoryStream> mValueBuffer;
    // Strings with escapes, unescaped by the in-place parser.
    std::string mUnescaped;
};

}  // namespace zv
