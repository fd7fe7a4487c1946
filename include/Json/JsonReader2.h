#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Base/Stack.h"
#include "IO/StringCache.h"
#include "Json/JsonParseError2.h"
#include "Json/JsonToken.h"
#include "Text/GenericString.h"

#include <string>

namespace zv {

class TextReader;

namespace detail {
class PositioningTextReader;
}

// Reads JSON text one token at a time. A small state machine with a stack of
// enclosing levels decides what may come next; failures inside a token are
// recorded with their line and column. One reader goes through one document
// and is used by one thread at a time.
class JsonReader2
{
public:
    struct ErrorInfo
    {
        JsonParseError2 code;
        // 0-based, where the reader stood when it failed.
        int line = 0;
        int column = 0;
        String message;
    };

    explicit JsonReader2(const String& text);
    explicit JsonReader2(TextReader* reader);
    JsonReader2(const JsonReader2&) = delete;
    JsonReader2& operator=(const JsonReader2&) = delete;
    ~JsonReader2();

    // False at the end of the text, at a character that cannot come here,
    // or after a failed token (see GetError).
    bool Read();
    JsonToken GetTokenType() const { return mTokenType; }
    // Valid until the next Read.
    const String& GetValue() const { return mCurrentValue != nullptr ? *mCurrentValue : MakeValue(); }
    const ErrorInfo& GetError() const { return mError; }

    // Each reads the next token and throws zv::InvalidFormatException when
    // there is none or it is of another kind.
    void ReadAsStartObject();
    void ReadAsEndObject();
    void ReadAsStartArray();
    void ReadAsEndArray();
    const String& ReadAsPropertyName();
    const String& ReadAsString();
    bool ReadAsBool();

private:
    enum class Container
    {
        None = 0,
        Object = 1,
        Array = 2,
    };
    enum State
    {
        BeforeRoot = 0,
        ObjectStart = 1,
        AfterObjectComma = 2,
        ArrayStart = 3,
        AfterArrayComma = 4,
        AfterPropertyName = 5,
        AfterValue = 6,
    };
    struct ParserState
    {
        int state = BeforeRoot;
        Container container = Container::None;
    };

    bool ReadInPlace();
    bool Dispatch();
    bool ReadValue();
    bool ReadMember();
    bool ReadSeparator();
    bool ReadStringInto(const char** text, int* length);
    bool ReadEscape();
    bool ReadUnicodeEscape();
    bool ReadHexUnit(int* unit);
    bool ReadNumber();
    bool ReadLiteral();
    bool SkipWhiteSpace();
    bool SkipWhiteSpaceSlow();
    // The token's text is kept as a range and made a string only when
    // asked for; a static text needs no copy from a caller's block.
    void SetValue(const char* text, int length);
    void SetStaticValue(const char* text, int length);
    const String& MakeValue() const;
    bool InBuffer(const char* text) const;
    void RecordToken(JsonToken token);
    void RecordEndToken(JsonToken token, Container container);
    bool RecordError(int code);
    void ExpectToken(JsonToken token);

    RefPtr<detail::PositioningTextReader> mReader;
    ParserState mState;
    JsonToken mTokenType = JsonToken::None;
    // The current token's text: in the text read in place, in mBuffer or
    // static.
    const char* mValueText = nullptr;
    int mValueLength = 0;
    // Once made, the current token's string: one of the cache, or mValue
    // when it is too long to be kept there; null until asked for.
    mutable const String* mCurrentValue = &String::GetEmpty();
    mutable String mValue;
    // Names and short values repeat: their strings are shared, not made anew.
    mutable detail::StringCache mValueCache;
    std::string mBuffer;
    Stack<ParserState> mStack;
    ErrorInfo mError;
};

inline const String& JsonReader2::MakeValue() const
{
    mCurrentValue = mValueCache.Find(mValueText, mValueLength);
    if (mCurrentValue == nullptr) {
        detail::StringCache::Assign(mValue, mValueText, mValueLength);
        mCurrentValue = &mValue;
    }
    return *mCurrentValue;
}

}  // namespace zv
