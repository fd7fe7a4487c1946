#include "Json/JsonReader2.h"

#include "Base/Exception.h"
#include "IO/StringReader.h"
#include "Json/PositioningTextReader.h"
#include "Text/StringTraits.h"

namespace zv {

namespace {

bool IsWhiteSpace(int ch)
{
    return ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t';
}

bool IsNumberCharacter(int ch)
{
    return (ch >= '0' && ch <= '9') || ch == '.' || ch == 'e' || ch == 'E' || ch == '+' || ch == '-';
}

int HexDigitValue(int ch)
{
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// The byte that a one-character escape stands for, or -1.
int SimpleEscape(int ch)
{
    switch (ch) {
    case '"':
        return 0x22;
    case '\\':
        return 0x5C;
    case '/':
        return '/';
    case 'b':
        return 0x08;
    case 'f':
        return 0x0C;
    case 'n':
        return 0x0A;
    case 'r':
        return 0x0D;
    case 't':
        return 0x09;
    default:
        return -1;
    }
}

}  // namespace

JsonReader2::JsonReader2(const String& text)
{
    RefPtr<TextReader> inner(new StringReader(text), false);
    mReader = RefPtr<detail::PositioningTextReader>(new detail::PositioningTextReader(inner.Get()), false);
}

JsonReader2::JsonReader2(TextReader* reader)
{
    if (reader == nullptr) {
        ZV_THROW(ArgumentException("The text reader is null."));
    }
    mReader = RefPtr<detail::PositioningTextReader>(new detail::PositioningTextReader(reader), false);
}

JsonReader2::~JsonReader2() = default;

bool JsonReader2::Read()
{
    mBuffer.Clear();
    return Dispatch();
}

bool JsonReader2::Dispatch()
{
    switch (mState.state) {
    case ObjectStart:
    case AfterObjectComma:
        return ReadMember();
    case AfterValue:
        return ReadSeparator();
    default:
        return ReadValue();
    }
}

bool JsonReader2::SkipWhiteSpace()
{
    for (;;) {
        int ch = mReader->Peek();
        if (ch < 0) {
            // Only a document whose levels are all closed may end here.
            if (!mStack.IsEmpty() || mState.state == AfterPropertyName) {
                RecordError(JsonParseError2::UnexpectedEndOfText);
            }
            return false;
        }
        if (!IsWhiteSpace(ch)) {
            return true;
        }
        mReader->Read();
    }
}

bool JsonReader2::ReadValue()
{
    if (!SkipWhiteSpace()) {
        return false;
    }
    int ch = mReader->Peek();
    switch (ch) {
    case '"':
        if (!ReadStringInto()) {
            return false;
        }
        mValue = String(mBuffer.GetVector().data(), mBuffer.GetCount());
        RecordToken(JsonToken::String);
        return true;
    case '[':
        mReader->Read();
        RecordToken(JsonToken::StartArray);
        return true;
    case ']':
        mReader->Read();
        RecordEndToken(JsonToken::EndArray, Container::Array);
        return true;
    case '{':
        mReader->Read();
        RecordToken(JsonToken::StartObject);
        return true;
    case 'n':
    case 't':
    case 'f':
        return ReadLiteral();
    default:
        if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '.') {
            return ReadNumber();
        }
        // Left unread, so that a further Read stops at it again.
        return RecordError(JsonParseError2::InvalidToken);
    }
}

bool JsonReader2::ReadMember()
{
    if (!SkipWhiteSpace()) {
        return false;
    }
    int ch = mReader->Peek();
    if (ch == '}') {
        mReader->Read();
        RecordEndToken(JsonToken::EndObject, Container::Object);
        return true;
    }
    if (ch != '"') {
        return RecordError(JsonParseError2::InvalidToken);
    }
    if (!ReadStringInto()) {
        return false;
    }
    if (!SkipWhiteSpace()) {
        return false;
    }
    if (mReader->Peek() != ':') {
        return RecordError(JsonParseError2::MissingNameSeparator);
    }
    mReader->Read();
    mValue = String(mBuffer.GetVector().data(), mBuffer.GetCount());
    RecordToken(JsonToken::PropertyName);
    return true;
}

bool JsonReader2::ReadSeparator()
{
    // Commas between top-level values keep the state, so they are skipped
    // here rather than by dispatching again once per comma.
    for (;;) {
        if (!SkipWhiteSpace()) {
            return false;
        }
        if (mReader->Peek() != ',') {
            break;
        }
        mReader->Read();
        if (mState.container == Container::Object) {
            mState.state = AfterObjectComma;
            return ReadMember();
        }
        if (mState.container == Container::Array) {
            mState.state = AfterArrayComma;
            return ReadValue();
        }
    }
    switch (mReader->Peek()) {
    case ']':
        mReader->Read();
        RecordEndToken(JsonToken::EndArray, Container::Array);
        return true;
    case '}':
        mReader->Read();
        RecordEndToken(JsonToken::EndObject, Container::Object);
        return true;
    default:
        return RecordError(JsonParseError2::MissingValueSeparator);
    }
}

bool JsonReader2::ReadStringInto()
{
    mReader->Read();
    for (;;) {
        int ch = mReader->Peek();
        if (ch <= 0) {
            return RecordError(JsonParseError2::UnterminatedString);
        }
        if (ch == '"') {
            mReader->Read();
            return true;
        }
        if (ch == '\\') {
            mReader->Read();
            if (!ReadEscape()) {
                return false;
            }
            continue;
        }
        if (ch < 0x20) {
            return RecordError(JsonParseError2::ControlCharacterInString);
        }
        mReader->Read();
        mBuffer.Add(static_cast<char>(ch));
    }
}

bool JsonReader2::ReadEscape()
{
    int ch = mReader->Read();
    if (ch < 0) {
        return RecordError(JsonParseError2::UnterminatedString);
    }
    if (ch == 'u') {
        return ReadUnicodeEscape();
    }
    int mapped = SimpleEscape(ch);
    if (mapped < 0) {
        return RecordError(JsonParseError2::BadEscape);
    }
    mBuffer.Add(static_cast<char>(mapped));
    return true;
}

bool JsonReader2::ReadHexUnit(int* unit)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = HexDigitValue(mReader->Peek());
        if (digit < 0) {
            return RecordError(JsonParseError2::BadEscape);
        }
        mReader->Read();
        value = value * 16 + digit;
    }
    *unit = value;
    return true;
}

// After "\u": four hexadecimal digits, and for a high surrogate a second
// escape with its low surrogate. The character goes to the buffer in the
// engine's narrow encoding.
bool JsonReader2::ReadUnicodeEscape()
{
    int first = 0;
    if (!ReadHexUnit(&first)) {
        return false;
    }
    WChar units[2] = {static_cast<WChar>(first), 0};
    int unitCount = 1;
    if (first >= 0xDC00 && first <= 0xDFFF) {
        return RecordError(JsonParseError2::BadEscape);
    }
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (mReader->Peek() != '\\') {
            return RecordError(JsonParseError2::BadEscape);
        }
        mReader->Read();
        if (mReader->Peek() != 'u') {
            return RecordError(JsonParseError2::BadEscape);
        }
        mReader->Read();
        int second = 0;
        if (!ReadHexUnit(&second)) {
            return false;
        }
        if (second < 0xDC00 || second > 0xDFFF) {
            return RecordError(JsonParseError2::BadEscape);
        }
        units[1] = static_cast<WChar>(second);
        unitCount = 2;
    }
    if (first == 0) {
        mBuffer.Add('\0');
        return true;
    }
    String narrow = String::FromCString(units, unitCount);
    for (int i = 0; i < narrow.GetLength(); ++i) {
        mBuffer.Add(narrow[i]);
    }
    return true;
}

bool JsonReader2::ReadNumber()
{
    while (IsNumberCharacter(mReader->Peek())) {
        mBuffer.Add(static_cast<char>(mReader->Read()));
    }
    if (mBuffer.IsEmpty()) {
        return RecordError(JsonParseError2::InvalidToken);
    }
    const char* run = mBuffer.GetVector().data();
    const char* end = run;
    NumberConversionResult result = NumberConversionResult::Success;
    StringTraits::ToDouble(run, mBuffer.GetCount(), &end, &result);
    if (result == NumberConversionResult::ArgsError || end != run + mBuffer.GetCount()) {
        return RecordError(JsonParseError2::BadNumber);
    }
    if (result == NumberConversionResult::Overflow) {
        return RecordError(JsonParseError2::NumberOverflow);
    }
    mValue = String(run, mBuffer.GetCount());
    RecordToken(JsonToken::Number);
    return true;
}

bool JsonReader2::ReadLiteral()
{
    int first = mReader->Read();
    const char* literal = first == 'n' ? "null" : first == 't' ? "true" : "false";
    for (const char* expected = literal + 1; *expected != '\0'; ++expected) {
        if (mReader->Read() != *expected) {
            return RecordError(JsonParseError2::BadLiteral);
        }
    }
    if (first == 'n') {
        mValue.Clear();
        RecordToken(JsonToken::Null);
    } else {
        mValue = literal;
        RecordToken(JsonToken::Boolean);
    }
    return true;
}

void JsonReader2::RecordToken(JsonToken token)
{
    mTokenType = token;
    switch (token) {
    case JsonToken::StartObject:
    case JsonToken::StartArray:
        mValue.Clear();
        mStack.Push(mState);
        mState.state = token == JsonToken::StartObject ? ObjectStart : ArrayStart;
        mState.propertyName.Clear();
        mState.container = token == JsonToken::StartObject ? Container::Object : Container::Array;
        break;
    case JsonToken::PropertyName:
        mState.state = AfterPropertyName;
        mState.propertyName = mValue;
        break;
    default:
        mState.state = AfterValue;
        break;
    }
}

// A closing bracket ends the innermost level only when that level is of its
// own kind; otherwise the code is recorded and the level stays open.
void JsonReader2::RecordEndToken(JsonToken token, Container container)
{
    mTokenType = token;
    mValue.Clear();
    int openState = container == Container::Object ? ObjectStart : ArrayStart;
    bool closes = (mState.state == openState || mState.state == AfterValue) && mState.container == container &&
                  !mStack.IsEmpty();
    if (!closes) {
        RecordError(container == Container::Object ? JsonParseError2::UnexpectedEndObject
                                                   : JsonParseError2::UnexpectedEndArray);
        return;
    }
    mStack.Pop(&mState);
    mState.state = AfterValue;
}

bool JsonReader2::RecordError(int code)
{
    mError.code = code;
    mError.line = mReader->GetLine();
    mError.column = mReader->GetColumn();
    return false;
}

void JsonReader2::ExpectToken(JsonToken token)
{
    if (!Read() || mTokenType != token) {
        ZV_THROW(InvalidFormatException());
    }
}

void JsonReader2::ReadAsStartObject()
{
    ExpectToken(JsonToken::StartObject);
}

void JsonReader2::ReadAsEndObject()
{
    ExpectToken(JsonToken::EndObject);
}

void JsonReader2::ReadAsStartArray()
{
    ExpectToken(JsonToken::StartArray);
}

void JsonReader2::ReadAsEndArray()
{
    ExpectToken(JsonToken::EndArray);
}

const String& JsonReader2::ReadAsPropertyName()
{
    ExpectToken(JsonToken::PropertyName);
    return mValue;
}

const String& JsonReader2::ReadAsString()
{
    ExpectToken(JsonToken::String);
    return mValue;
}

bool JsonReader2::ReadAsBool()
{
    ExpectToken(JsonToken::Boolean);
    return mValue.GetLength() > 0 && mValue[0] == 't';
}

}  // namespace zv
