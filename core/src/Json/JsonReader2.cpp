/*
 * Reads JSON one token per call of Read, leaving the caller in charge of the pace. mState says
 * what may come next and in which container, and mStack keeps the states of the enclosing levels,
 * so no recursion is needed. Text in one block is tried first by ReadInPlace, which passes what it
 * can't handle to Dispatch and the general functions; text in blocks goes to Dispatch directly. A
 * token's value stays a pointer and a length, into the text, a literal or mBuffer, until a String
 * is needed. The ReadAs methods build on Read and throw when a different token comes.
 */
#include "Json/JsonReader2.h"

#include "Base/Exception.h"
#include "IO/PositioningTextReader.h"
#include "Json/JsonCharacters.h"
#include "Json/JsonLiteral.h"
#include "Json/JsonNumber.h"
#include "Text/StringTraits.h"

#include <cstring>
#include <string>

namespace zv {

namespace {

using detail::JsonCharacters;

void Append(std::string& buffer, const char* begin, const char* end)
{
    buffer.append(begin, static_cast<size_t>(end - begin));
}

// Takes an int so that the negative result of a peek at the end of the text also falls through to
// -1. 'b' and 'B' both give 11.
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

}  // namespace

// Text in memory is scanned in place rather than through a string reader.
JsonReader2::JsonReader2(const String& text)
    : mReader(new detail::PositioningTextReader(text), false)
{
}

JsonReader2::JsonReader2(TextReader* reader)
{
    if (reader == nullptr) {
        ZV_THROW(ArgumentException("The text reader is null."));
    }
    mReader = RefPtr<detail::PositioningTextReader>(new detail::PositioningTextReader(reader), false);
}

JsonReader2::~JsonReader2() = default;

// Most tokens follow the last one directly or after one space: that is
// seen here, without a call.
inline bool JsonReader2::SkipWhiteSpace()
{
    detail::PositioningTextReader* reader = mReader.Get();
    const char* next = reader->GetNext();
    const char* end = reader->GetEnd();
    if (next < end && !JsonCharacters::IsWhiteSpace(*next)) {
        return true;
    }
    if (next + 1 < end && !JsonCharacters::IsWhiteSpace(next[1])) {
        reader->SetNext(next + 1);
        return true;
    }
    return SkipWhiteSpaceSlow();
}

// Advances by one token. False means the end of the text or an error that stopped the read; mError
// tells them apart. The token's type and value stay valid until the next call, which clears the
// buffer they may use.
bool JsonReader2::Read()
{
    // A failed read leaves the last token's value as it was, and the
    // buffer that may hold its text is reused now.
    if (mCurrentValue == nullptr && InBuffer(mValueText)) {
        MakeValue();
    }
    // Every token starts with an empty buffer; ReadMember, ReadStringInto and ReadNumber rely on
    // this when they take the whole buffer as their text.
    mBuffer.clear();
    bool read = mReader->KeepsBlocks() ? ReadInPlace() : Dispatch();
    // A caller's reader stands right after the token.
    mReader->Commit();
    return read;
}

// The common tokens of text in place, read with the position in a local:
// structural characters, strings without escapes, plain numbers and whole
// literals. Anything else (escapes, other numbers, broken literals, the end
// of the text, characters that cannot come here) is left at its first
// character to the general functions, which then read it as they read any
// text; the state is always theirs at that point.
bool JsonReader2::ReadInPlace()
{
    // The reader's own position lags behind `p` until `consume` or `general` stores it, so each
    // way out has to go through one of the two.
    const char* p = mReader->GetNext();
    const char* const end = mReader->GetEnd();
    const auto skipWhiteSpace = [&] {
        while (p < end && JsonCharacters::IsWhiteSpace(*p)) {
            ++p;
        }
    };
    const auto general = [&] {
        mReader->SetNext(p);
        return Dispatch();
    };
    const auto consume = [&](const char* next) { mReader->SetNext(next); };
    // A copy of the state for the tests below. When a comma changes it, mState is set as well,
    // because `general` dispatches on mState.
    int state = mState.state;
    // A value came before, so a comma or a closing bracket must follow. A comma is no token of its
    // own: it changes the state, and the code goes on to the token after it within the same call.
    if (state == AfterValue) {
        skipWhiteSpace();
        if (p == end) {
            return general();
        }
        switch (*p) {
        case ',':
            if (mState.container == Container::Object) {
                ++p;
                state = mState.state = AfterObjectComma;
            } else if (mState.container == Container::Array) {
                ++p;
                state = mState.state = AfterArrayComma;
            } else {
                // At the top level there is no container whose state could change, so
                // ReadSeparator deals with the comma.
                return general();
            }
            break;
        case ']':
            // The bracket is consumed before it is recorded, so an error found by RecordEndToken
            // gets the position after the bracket.
            consume(p + 1);
            RecordEndToken(JsonToken::EndArray, Container::Array);
            return true;
        case '}':
            consume(p + 1);
            RecordEndToken(JsonToken::EndObject, Container::Object);
            return true;
        default:
            return general();
        }
    }
    skipWhiteSpace();
    if (p == end) {
        return general();
    }
    // Inside an object a name is due. After the comma in {"a":1,"b":2} the state is
    // AfterObjectComma, and the call returns the name b.
    if (state == ObjectStart || state == AfterObjectComma) {
        // Also taken after a comma: RecordEndToken sees AfterObjectComma, which is not a state
        // that may close, and records the error for {"a":1,}.
        if (*p == '}') {
            consume(p + 1);
            RecordEndToken(JsonToken::EndObject, Container::Object);
            return true;
        }
        if (*p != '"') {
            return general();
        }
        const char* name = p + 1;
        const char* close = JsonCharacters::SkipPlainString(name, end);
        if (close == end || *close != '"') {
            return general();
        }
        // The name and its colon make one token. The search uses its own pointer, so `p` still
        // stands on the opening quote if the colon is missing and ReadMember can start over from
        // there.
        const char* separator = close + 1;
        while (separator < end && JsonCharacters::IsWhiteSpace(*separator)) {
            ++separator;
        }
        if (separator == end || *separator != ':') {
            return general();
        }
        consume(separator + 1);
        SetValue(name, static_cast<int>(close - name));
        RecordToken(JsonToken::PropertyName);
        return true;
    }
    // From here on a value is expected: at the start, after '[', after an array comma or after a
    // property name.
    switch (*p) {
    case '"': {
        const char* text = p + 1;
        const char* close = JsonCharacters::SkipPlainString(text, end);
        if (close == end || *close != '"') {
            return general();
        }
        consume(close + 1);
        SetValue(text, static_cast<int>(close - text));
        RecordToken(JsonToken::String);
        return true;
    }
    case '[':
        consume(p + 1);
        RecordToken(JsonToken::StartArray);
        return true;
    // Closes an empty array, where the state is still ArrayStart. After a comma or a property name
    // RecordEndToken turns it into an error.
    case ']':
        consume(p + 1);
        RecordEndToken(JsonToken::EndArray, Container::Array);
        return true;
    case '{':
        consume(p + 1);
        RecordToken(JsonToken::StartObject);
        return true;
    case 'n':
    case 't':
    case 'f': {
        const char* literal = *p == 'n' ? "null" : *p == 't' ? "true" : "false";
        const size_t length = *p == 'f' ? 5 : 4;
        // The length test comes first, so that memcmp stays inside the text when it ends in the
        // middle of a literal.
        if (static_cast<size_t>(end - p) < length || std::memcmp(p, literal, length) != 0) {
            return general();
        }
        consume(p + length);
        // `p` itself was not moved, so it still tells which literal was read.
        if (*p == 'n') {
            SetValue(nullptr, 0);
            RecordToken(JsonToken::Null);
        } else {
            SetStaticValue(literal, static_cast<int>(length));
            RecordToken(JsonToken::Boolean);
        }
        return true;
    }
    default: {
        const char ch = *p;
        if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == '.')) {
            return general();
        }
        const char* runEnd = JsonCharacters::SkipNumber(p, end);
        const int length = static_cast<int>(runEnd - p);
        // `p` is still at the first digit or sign, so ReadNumber can read the whole run again and
        // do the full check with its error codes.
        if (!detail::JsonNumber::IsPlain(p, length)) {
            return general();
        }
        consume(runEnd);
        SetValue(p, length);
        RecordToken(JsonToken::Number);
        return true;
    }
    }
}

// Chooses by state alone what may come next. The default covers the states in which a value is
// due: the start, ArrayStart, AfterArrayComma and AfterPropertyName.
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

// Moves to the next character that is not white space, fetching blocks as needed, and returns
// false at the end of the text. After {"a": the object is still on the stack, so an error is
// recorded; after a complete document false comes without one.
bool JsonReader2::SkipWhiteSpaceSlow()
{
    for (;;) {
        const char* p = mReader->GetNext();
        const char* end = mReader->GetEnd();
        p = JsonCharacters::SkipWhiteSpace(p, end);
        mReader->SetNext(p);
        if (p < end) {
            return true;
        }
        if (!mReader->Fill()) {
            // Only a document whose levels are all closed may end here.
            if (!mStack.IsEmpty() || mState.state == AfterPropertyName) {
                RecordError(JsonParseError2::UnexpectedEndOfText);
            }
            return false;
        }
    }
}

// Reads one value, or a closing ']' for an empty array. Brackets are consumed before they are
// recorded, while strings, literals and numbers are left whole for their own functions.
bool JsonReader2::ReadValue()
{
    if (!SkipWhiteSpace()) {
        return false;
    }
    int ch = mReader->PeekChar();
    switch (ch) {
    case '"': {
        const char* text = nullptr;
        int length = 0;
        if (!ReadStringInto(&text, &length)) {
            return false;
        }
        SetValue(text, length);
        RecordToken(JsonToken::String);
        return true;
    }
    case '[':
        mReader->ReadChar();
        RecordToken(JsonToken::StartArray);
        return true;
    case ']':
        mReader->ReadChar();
        RecordEndToken(JsonToken::EndArray, Container::Array);
        return true;
    case '{':
        mReader->ReadChar();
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

// Reads a name together with its colon, or the closing brace. mState changes only when the token
// is complete, so after a failure it still says that a name is due.
bool JsonReader2::ReadMember()
{
    if (!SkipWhiteSpace()) {
        return false;
    }
    int ch = mReader->PeekChar();
    if (ch == '}') {
        mReader->ReadChar();
        RecordEndToken(JsonToken::EndObject, Container::Object);
        return true;
    }
    if (ch != '"') {
        return RecordError(JsonParseError2::InvalidToken);
    }
    const char* name = nullptr;
    int length = 0;
    if (!ReadStringInto(&name, &length)) {
        return false;
    }
    // A block read from another reader goes with the next one.
    if (!mReader->KeepsBlocks() && length > 0 && !InBuffer(name)) {
        // The copy has to be made before SkipWhiteSpace, which may replace the block while it
        // looks for the colon. The buffer is empty at this point, as a string found in place puts
        // nothing into it, so data() is the start of the name.
        Append(mBuffer, name, name + length);
        name = mBuffer.data();
    }
    if (!SkipWhiteSpace()) {
        return false;
    }
    // The unexpected character is only peeked at, so it stays unread and the error position is its
    // own.
    if (mReader->PeekChar() != ':') {
        return RecordError(JsonParseError2::MissingNameSeparator);
    }
    mReader->ReadChar();
    SetValue(name, length);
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
        if (mReader->PeekChar() != ',') {
            break;
        }
        mReader->ReadChar();
        if (mState.container == Container::Object) {
            // The state is set before the next read, because the comma is already consumed: if
            // ReadMember fails, a further Read still knows that a name is due.
            mState.state = AfterObjectComma;
            return ReadMember();
        }
        if (mState.container == Container::Array) {
            mState.state = AfterArrayComma;
            return ReadValue();
        }
    }
    // No comma came, so only a closing bracket fits. Another character is left unread, and the
    // state stays AfterValue.
    switch (mReader->PeekChar()) {
    case ']':
        mReader->ReadChar();
        RecordEndToken(JsonToken::EndArray, Container::Array);
        return true;
    case '}':
        mReader->ReadChar();
        RecordEndToken(JsonToken::EndObject, Container::Object);
        return true;
    default:
        return RecordError(JsonParseError2::MissingValueSeparator);
    }
}

// The text is left in place when the string lies in one block and has no
// escapes; otherwise it is collected in the character buffer.
bool JsonReader2::ReadStringInto(const char** text, int* length)
{
    // Consumes the opening quote, which the callers have seen by peeking.
    mReader->ReadChar();
    const char* begin = mReader->GetNext();
    const char* end = mReader->GetEnd();
    const char* p = JsonCharacters::SkipPlainString(begin, end);
    if (p < end && *p == '"') {
        mReader->SetNext(p + 1);
        *text = begin;
        *length = static_cast<int>(p - begin);
        return true;
    }
    for (;;) {
        // Collects the string piece by piece. For a\tb the buffer receives "a", then the tab from
        // ReadEscape, then "b", giving a length of 3. The piece is copied before Fill can replace
        // the block it points into.
        Append(mBuffer, begin, p);
        mReader->SetNext(p);
        if (p == end) {
            if (!mReader->Fill()) {
                return RecordError(JsonParseError2::UnterminatedString);
            }
        } else if (*p == '"') {
            // The pointer is taken from the buffer only now, since an earlier append could have
            // moved its storage.
            mReader->SetNext(p + 1);
            *text = mBuffer.data();
            *length = static_cast<int>(mBuffer.size());
            return true;
        } else if (*p == '\\') {
            mReader->SetNext(p + 1);
            if (!ReadEscape()) {
                return false;
            }
        } else {
            // The character is not consumed. A zero character counts as the end of the string,
            // other ones as control characters.
            return RecordError(*p == '\0' ? JsonParseError2::UnterminatedString
                                          : JsonParseError2::ControlCharacterInString);
        }
        // Fill and ReadEscape both move the reader, perhaps into another block, so all the
        // pointers are fetched again.
        begin = mReader->GetNext();
        end = mReader->GetEnd();
        p = JsonCharacters::SkipPlainString(begin, end);
    }
}

bool JsonReader2::ReadEscape()
{
    int ch = mReader->ReadChar();
    if (ch < 0) {
        return RecordError(JsonParseError2::UnterminatedString);
    }
    // Tested before the simple escapes because it takes further characters and can add several
    // bytes.
    if (ch == 'u') {
        return ReadUnicodeEscape();
    }
    int mapped = JsonCharacters::SimpleEscape(ch);
    if (mapped < 0) {
        return RecordError(JsonParseError2::BadEscape);
    }
    mBuffer.push_back(static_cast<char>(mapped));
    return true;
}

// Builds one 16-bit unit from exactly four digits, the first being the highest. For 00e9 the value
// goes 0, 0, 14, then 14 * 16 + 9 = 233. `unit` is written only on success.
bool JsonReader2::ReadHexUnit(int* unit)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        // Each digit is peeked at first, so a wrong character, for instance the closing quote
        // after two digits, stays unread and gives the error its position.
        int digit = HexDigitValue(mReader->PeekChar());
        if (digit < 0) {
            return RecordError(JsonParseError2::BadEscape);
        }
        mReader->ReadChar();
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
    // A low surrogate can't come first; it has a meaning only as the second half of a pair.
    if (first >= 0xDC00 && first <= 0xDFFF) {
        return RecordError(JsonParseError2::BadEscape);
    }
    // Half of a pair is no character, so the second escape must follow directly. D83D followed by
    // DE00 gives two units that are converted together; D83D followed by a letter is a BadEscape.
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (mReader->PeekChar() != '\\') {
            return RecordError(JsonParseError2::BadEscape);
        }
        mReader->ReadChar();
        if (mReader->PeekChar() != 'u') {
            return RecordError(JsonParseError2::BadEscape);
        }
        mReader->ReadChar();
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
    // A zero unit bypasses the string conversion and is added as a byte. The buffer can hold it
    // because the value's length is kept separately.
    if (first == 0) {
        mBuffer.push_back('\0');
        return true;
    }
    String narrow = String::FromCString(units, unitCount);
    // One character may become several bytes in the narrow encoding, so the whole result is
    // appended.
    for (int i = 0; i < narrow.GetLength(); ++i) {
        mBuffer.push_back(narrow[i]);
    }
    return true;
}

// Checks a number but keeps it as text; the value is the run exactly as it was written.
bool JsonReader2::ReadNumber()
{
    const char* begin = mReader->GetNext();
    const char* end = mReader->GetEnd();
    const char* p = JsonCharacters::SkipNumber(begin, end);
    mReader->SetNext(p);
    const char* run = begin;
    int length = static_cast<int>(p - begin);
    // The block ended inside the run or right after it, and which one is not known yet. With "12"
    // and then "34," the buffer ends up as "1234"; if the input ends instead, Fill fails and what
    // was collected is the number.
    if (p == end) {
        // The run may go on in the next block: it is collected in the
        // character buffer.
        Append(mBuffer, begin, p);
        while (mReader->Fill()) {
            begin = mReader->GetNext();
            end = mReader->GetEnd();
            p = JsonCharacters::SkipNumber(begin, end);
            mReader->SetNext(p);
            Append(mBuffer, begin, p);
            if (p < end) {
                break;
            }
        }
        // Taken after the last append, which could still have moved the buffer.
        run = mBuffer.data();
        length = static_cast<int>(mBuffer.size());
    }
    if (length == 0) {
        return RecordError(JsonParseError2::InvalidToken);
    }
    // The value is not kept: a run that certainly converts needs no
    // conversion.
    if (!detail::JsonNumber::IsPlain(run, length)) {
        const char* converted = run;
        NumberConversionResult result = NumberConversionResult::Success;
        // The converted number is dropped; what counts is the result code and whether the
        // conversion reached the end of the run. A run that stops short is BadNumber even if it
        // overflows too, as overflow is tested second.
        StringTraits::ToDouble(run, length, &converted, &result);
        if (result == NumberConversionResult::ArgsError || converted != run + length) {
            return RecordError(JsonParseError2::BadNumber);
        }
        if (result == NumberConversionResult::Overflow) {
            return RecordError(JsonParseError2::NumberOverflow);
        }
    }
    // SetValue copies a run that still lies in a caller's block and leaves one that was collected
    // in the buffer where it is.
    SetValue(run, length);
    RecordToken(JsonToken::Number);
    return true;
}

bool JsonReader2::ReadLiteral()
{
    detail::JsonLiteral::Kind kind;
    int badChar = 0;
    if (!detail::JsonLiteral::Read(*mReader, &kind, &badChar)) {
        return RecordError(JsonParseError2::BadLiteral);
    }
    if (kind == detail::JsonLiteral::Kind::Null) {
        // A null has no text, so its value reads as the empty string; the token type alone sets it
        // apart from an empty string value.
        SetValue(nullptr, 0);
        RecordToken(JsonToken::Null);
    } else {
        const char* text = detail::JsonLiteral::GetText(kind);
        SetStaticValue(text, static_cast<int>(std::strlen(text)));
        RecordToken(JsonToken::Boolean);
    }
    return true;
}

// Tells whether a text already lies in the buffer, so that it is not appended a second time. The
// range is half open, and an empty buffer contains nothing.
bool JsonReader2::InBuffer(const char* text) const
{
    const char* data = mBuffer.data();
    return text != nullptr && text >= data && text < data + mBuffer.size();
}

void JsonReader2::SetValue(const char* text, int length)
{
    // A caller's block lasts only until the next one is read.
    if (!mReader->KeepsBlocks() && length > 0 && !InBuffer(text)) {
        // Appending can move the storage, so the start is kept as an index and turned into a
        // pointer afterwards.
        const size_t start = mBuffer.size();
        Append(mBuffer, text, text + length);
        text = mBuffer.data() + start;
    }
    SetStaticValue(text, length);
}

// Stores the text without copying it, so it must stay valid until the next Read: a literal, text
// in place or the buffer. A null mCurrentValue marks a String that has not been made yet; for
// length 0 the shared empty one is set at once.
void JsonReader2::SetStaticValue(const char* text, int length)
{
    mValueText = text;
    mValueLength = length;
    mCurrentValue = length == 0 ? &String::GetEmpty() : nullptr;
}

// Sets the type and moves to the state that follows the token. Tokens other than opening brackets
// must have their value set by the caller.
void JsonReader2::RecordToken(JsonToken token)
{
    mTokenType = token;
    switch (token) {
    case JsonToken::StartObject:
    case JsonToken::StartArray:
        SetValue(nullptr, 0);
        // Saves the outer level before the state is overwritten. For [1] the start state is
        // pushed, the state becomes ArrayStart, then AfterValue after the 1, and the ']' pops the
        // outer level again.
        mStack.Push(mState);
        mState.state = token == JsonToken::StartObject ? ObjectStart : ArrayStart;
        mState.container = token == JsonToken::StartObject ? Container::Object : Container::Array;
        break;
    case JsonToken::PropertyName:
        mState.state = AfterPropertyName;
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
    SetValue(nullptr, 0);
    int openState = container == Container::Object ? ObjectStart : ArrayStart;
    // A level may close right after its opening bracket or after a value. So "[]" and "[1]" pass,
    // "[1,]" fails on its state and "[1}" on its container; a bracket with no open level fails on
    // the container or the empty stack.
    bool closes = (mState.state == openState || mState.state == AfterValue) && mState.container == container &&
                  !mStack.IsEmpty();
    if (!closes) {
        RecordError(container == Container::Object ? JsonParseError2::UnexpectedEndObject
                                                   : JsonParseError2::UnexpectedEndArray);
        return;
    }
    mStack.Pop(&mState);
    // The popped state dates from before the opening bracket. Its container is what is needed; the
    // closed array or object now counts as a value of that level, so a separator comes next.
    mState.state = AfterValue;
}

// Takes the line and column from the reader as it stands, so it matters whether a caller consumes
// the bad character first. The false result lets callers return the call directly. Read does not
// clear mError, so an error stays until another replaces it.
bool JsonReader2::RecordError(int code)
{
    mError.code = code;
    mError.line = mReader->GetLine();
    mError.column = mReader->GetColumn();
    return false;
}

// The token is consumed even when it is the wrong one, so after the exception the reader stands
// behind it and the same token can't be asked for again.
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
    return GetValue();
}

const String& JsonReader2::ReadAsString()
{
    ExpectToken(JsonToken::String);
    return GetValue();
}

bool JsonReader2::ReadAsBool()
{
    ExpectToken(JsonToken::Boolean);
    // ReadInPlace and ReadLiteral set the text of a Boolean to a whole literal, so its first
    // letter decides, and no String has to be made for it.
    return mValueLength > 0 && mValueText[0] == 't';
}

}  // namespace zv
