#include "Json/JsonReader.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "IO/MemoryStream.h"
#include "IO/StringReader.h"
#include "IO/TextReader.h"
#include "Json/JsonHandler.h"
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

JsonReader::JsonReader(JsonHandler* handler) : mHandler(handler), mValueBuffer(new MemoryStream(), false)
{
}

JsonReader::~JsonReader() = default;

void JsonReader::Parse(const String& text)
{
    RefPtr<StringReader> reader(new StringReader(text), false);
    Parse(reader.Get());
}

void JsonReader::Parse(const char* text, int length)
{
    Parse(String(text, length));
}

void JsonReader::Parse(TextReader* textReader)
{
    ZV_ASSERT(textReader != 0);
    if (textReader == nullptr) {
        ZV_THROW(ArgumentException("The text reader is null."));
    }
    mReader = textReader;
    mError = ErrorInfo();
    mOffset = 0;
    mValueBuffer->Initialize(512);
    SkipWhiteSpace();
    if (PeekChar() < 0) {
        Fail(JsonParseError::EmptyDocument, mOffset);
    } else if (ParseValue(0)) {
        SkipWhiteSpace();
        if (PeekChar() >= 0) {
            Fail(JsonParseError::TrailingContent, mOffset);
        }
    }
    mReader = nullptr;
}

bool JsonReader::ParseValue(int depth)
{
    switch (PeekChar()) {
    case '"':
        return ParseString(false);
    case '[':
        return ParseArray(depth + 1);
    case '{':
        return ParseObject(depth + 1);
    case 'n':
    case 't':
    case 'f':
        return ParseLiteral();
    default:
        return ParseNumber();
    }
}

bool JsonReader::ParseLiteral()
{
    int first = ReadChar();
    const char* literal = first == 'n' ? "null" : first == 't' ? "true" : "false";
    for (const char* expected = literal + 1; *expected != '\0'; ++expected) {
        int ch = ReadChar();
        if (ch != *expected) {
            return Fail(JsonParseError::BadLiteral, OffsetOfRead(ch));
        }
    }
    bool goOn = first == 'n' ? mHandler->OnNull() : mHandler->OnBool(first == 't');
    return goOn || Fail(JsonParseError::HandlerStopped, mOffset);
}

bool JsonReader::ParseNumber()
{
    int start = mOffset;
    mValueBuffer->Seek(0, SeekOrigin::Begin);
    while (IsNumberCharacter(PeekChar())) {
        WriteByte(ReadChar());
    }
    int length = static_cast<int>(mValueBuffer->GetPosition());
    if (length == 0) {
        return Fail(JsonParseError::BadNumber, mOffset);
    }
    WriteByte('\0');
    const char* run = reinterpret_cast<const char*>(mValueBuffer->GetBuffer(0));
    const char* end = run;
    NumberConversionResult result = NumberConversionResult::Success;
    double value = StringTraits::ToDouble(run, length, &end, &result);
    if (result == NumberConversionResult::ArgsError) {
        return Fail(JsonParseError::BadNumber, start);
    }
    if (end != run + length) {
        return Fail(JsonParseError::BadNumber, start + static_cast<int>(end - run));
    }
    if (result == NumberConversionResult::Overflow) {
        return Fail(JsonParseError::NumberOverflow, start);
    }
    return mHandler->OnDouble(value) || Fail(JsonParseError::HandlerStopped, mOffset);
}

bool JsonReader::ParseString(bool isKey)
{
    mValueBuffer->Seek(0, SeekOrigin::Begin);
    ReadChar();
    for (;;) {
        int ch = PeekChar();
        if (ch <= 0) {
            return Fail(JsonParseError::UnterminatedString, mOffset);
        }
        if (ch == '"') {
            ReadChar();
            break;
        }
        if (ch < 0x20) {
            return Fail(JsonParseError::BadStringCharacter, mOffset);
        }
        ReadChar();
        if (ch == '\\') {
            int escaped = ReadChar();
            if (escaped < 0) {
                return Fail(JsonParseError::UnterminatedString, mOffset);
            }
            int mapped = SimpleEscape(escaped);
            if (mapped < 0) {
                return Fail(JsonParseError::BadStringCharacter, mOffset - 1);
            }
            WriteByte(mapped);
        } else {
            WriteByte(ch);
        }
    }
    int length = static_cast<int>(mValueBuffer->GetPosition());
    // An empty value still needs a valid pointer; the storage never shrinks
    // below its initial size.
    const char* text = reinterpret_cast<const char*>(mValueBuffer->GetBuffer(0));
    bool goOn = isKey ? mHandler->OnKey(text, length) : mHandler->OnString(text, length);
    return goOn || Fail(JsonParseError::HandlerStopped, mOffset);
}

bool JsonReader::ParseArray(int depth)
{
    if (depth > MaxDepth) {
        return Fail(JsonParseError::NestingTooDeep, mOffset);
    }
    ReadChar();
    if (!mHandler->OnStartArray()) {
        return Fail(JsonParseError::HandlerStopped, mOffset);
    }
    SkipWhiteSpace();
    if (PeekChar() == ']') {
        ReadChar();
        return mHandler->OnEndArray(0) || Fail(JsonParseError::HandlerStopped, mOffset);
    }
    for (int count = 1;; ++count) {
        if (!ParseValue(depth)) {
            return false;
        }
        SkipWhiteSpace();
        int ch = ReadChar();
        if (ch == ',') {
            SkipWhiteSpace();
            continue;
        }
        if (ch == ']') {
            if (!mHandler->OnEndArray(count)) {
                return Fail(JsonParseError::HandlerStopped, mOffset);
            }
            SkipWhiteSpace();
            return true;
        }
        return Fail(JsonParseError::BadArraySeparator, OffsetOfRead(ch));
    }
}

bool JsonReader::ParseObject(int depth)
{
    if (depth > MaxDepth) {
        return Fail(JsonParseError::NestingTooDeep, mOffset);
    }
    ReadChar();
    if (!mHandler->OnStartObject()) {
        return Fail(JsonParseError::HandlerStopped, mOffset);
    }
    SkipWhiteSpace();
    if (PeekChar() == '}') {
        ReadChar();
        return mHandler->OnEndObject(0) || Fail(JsonParseError::HandlerStopped, mOffset);
    }
    for (int count = 1;; ++count) {
        if (PeekChar() != '"') {
            return Fail(JsonParseError::MissingMemberName, mOffset);
        }
        if (!ParseString(true)) {
            return false;
        }
        SkipWhiteSpace();
        int colon = ReadChar();
        if (colon != ':') {
            return Fail(JsonParseError::MissingColon, OffsetOfRead(colon));
        }
        SkipWhiteSpace();
        if (!ParseValue(depth)) {
            return false;
        }
        SkipWhiteSpace();
        int ch = ReadChar();
        if (ch == ',') {
            SkipWhiteSpace();
            continue;
        }
        if (ch == '}') {
            if (!mHandler->OnEndObject(count)) {
                return Fail(JsonParseError::HandlerStopped, mOffset);
            }
            SkipWhiteSpace();
            return true;
        }
        return Fail(JsonParseError::BadObjectSeparator, OffsetOfRead(ch));
    }
}

void JsonReader::SkipWhiteSpace()
{
    while (IsWhiteSpace(PeekChar())) {
        ReadChar();
    }
}

int JsonReader::PeekChar()
{
    return mReader->Peek();
}

int JsonReader::ReadChar()
{
    int ch = mReader->Read();
    if (ch >= 0) {
        ++mOffset;
    }
    return ch;
}

void JsonReader::WriteByte(int ch)
{
    uint8_t byte = static_cast<uint8_t>(ch);
    mValueBuffer->Write(&byte, 1);
}

bool JsonReader::Fail(int code, int offset)
{
    mError.code = code;
    mError.offset = offset;
    return false;
}

}  // namespace zv
