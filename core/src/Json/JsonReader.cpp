/*
 * Parses one JSON document and reports it to a handler as events, without building a tree.
 * ParseDocument picks one of two parsers for the same grammar: InPlaceParser moves a pointer over
 * text held in one block, while the JsonReader members take characters from a reader whose blocks
 * are replaced as they run out. Both call the handler in the same order and use the same error
 * codes, so a change to one usually needs its twin changed too. A handler stops the parse by
 * returning false. A failure goes into mError and unwinds the recursion, as a null position in one
 * parser and as false in the other.
 */
#include "Json/JsonReader.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "IO/MemoryStream.h"
#include "IO/PositioningTextReader.h"
#include "Json/JsonCharacters.h"
#include "Json/JsonHandler.h"
#include "Json/JsonLiteral.h"
#include "Json/JsonNumber.h"
#include "Text/StringTraits.h"

#include <cstring>

namespace zv {

namespace {

using detail::JsonCharacters;

}  // namespace

// The value buffer is created once and reused by later parses; ParseDocument sets its size when
// the text arrives in blocks.
JsonReader::JsonReader(JsonHandler* handler) : mHandler(handler), mValueBuffer(new MemoryStream(), false)
{
}

inline int JsonReader::PeekChar()
{
    return mReader->PeekChar();
}

inline int JsonReader::ReadChar()
{
    return mReader->ReadChar();
}

// Counts the characters consumed so far, which makes it the offset of the next unread one. A
// character that was just read therefore lies at GetOffset() - 1.
inline int JsonReader::GetOffset() const
{
    return mReader->GetCharacterCount();
}

// Most tokens follow the last one directly or after one space: that is seen
// here, without a call.
inline void JsonReader::SkipWhiteSpace()
{
    const char* next = mReader->GetNext();
    const char* end = mReader->GetEnd();
    if (next < end && !JsonCharacters::IsWhiteSpace(*next)) {
        return;
    }
    // The second character must lie in the same block to be looked at. When the block ends here,
    // or when two or more spaces follow, the slow version takes over, since it can fetch the next
    // block.
    if (next + 1 < end && !JsonCharacters::IsWhiteSpace(next[1])) {
        mReader->SetNext(next + 1);
        return;
    }
    SkipWhiteSpaceSlow();
}

JsonReader::~JsonReader() = default;

// Text in memory is scanned in place rather than through a string reader.
void JsonReader::Parse(const String& text)
{
    detail::PositioningTextReader reader(text);
    ParseDocument(&reader);
}

void JsonReader::Parse(const char* text, int length)
{
    // The temporary String lives until the call returns, so it covers the whole parse, including
    // the pointers into the text that the handler is given.
    Parse(String(text, length));
}

void JsonReader::Parse(TextReader* textReader)
{
    ZV_ASSERT(textReader != 0);
    // Checked before the positioning reader is built around the pointer, so a null reader ends in
    // an exception and leaves mReader and mError as they were.
    if (textReader == nullptr) {
        ZV_THROW(ArgumentException("The text reader is null."));
    }
    detail::PositioningTextReader reader(textReader);
    ParseDocument(&reader);
}

// Recursive descent over [mBegin, mEnd) with the position passed in and returned instead of
// stored. Each parse method returns the position after what it read, or null once Fail has
// recorded the error, so a caller that gets null must return at once without touching the position
// or the error.
class JsonReader::InPlaceParser
{
public:
    InPlaceParser(JsonReader& owner, const char* begin, const char* end)
        : mOwner(owner), mHandler(*owner.mHandler), mBegin(begin), mEnd(end)
    {
    }

    // Returns where the parse stopped.
    const char* ParseDocument()
    {
        const char* p = SkipWhiteSpace(mBegin);
        if (p == mEnd) {
            Fail(JsonParseError::EmptyDocument, p);
            return p;
        }
        // The document's own value is at depth 0; an array or object adds one when it is entered,
        // so the outermost bracket is level 1.
        const char* after = ParseValue(p, 0);
        // Null carries no position, so the place where the reader must be left comes from mStop,
        // which Fail sets with every error.
        if (after == nullptr) {
            return mStop;
        }
        p = SkipWhiteSpace(after);
        // The extra character is reported but not consumed. For the text "1 2" the value ends at
        // 1, the space is skipped, and both the error offset and the returned position are 2.
        if (p < mEnd) {
            Fail(JsonParseError::TrailingContent, p);
        }
        return p;
    }

private:
    const char* SkipWhiteSpace(const char* p) const
    {
        while (p < mEnd && JsonCharacters::IsWhiteSpace(*p)) {
            ++p;
        }
        return p;
    }

    // Records the failure at `at` and where the parse stopped.
    const char* Fail(int code, const char* at, const char* stop = nullptr)
    {
        mOwner.Fail(code, static_cast<int>(at - mBegin));
        // The error position and the stop position differ when the offending character counts as
        // consumed: then `stop` is one past `at`. Without `stop` the parse ends at the error
        // itself.
        mStop = stop != nullptr ? stop : at;
        return nullptr;
    }

    // Callers pass the position after the token the handler refused, so that token counts as
    // consumed.
    const char* Stopped(const char* p) { return Fail(JsonParseError::HandlerStopped, p); }

    const char* ParseValue(const char* p, int depth)
    {
        // The end of the text is turned into a zero character, which falls to ParseNumber and
        // fails there as an empty run. The other cases can thus read *p without a check of their
        // own.
        switch (p < mEnd ? *p : '\0') {
        case '"':
            return ParseString(p, false);
        case '[':
            return ParseArray(p, depth + 1);
        case '{':
            return ParseObject(p, depth + 1);
        case 'n':
        case 't':
        case 'f':
            return ParseLiteral(p);
        default:
            return ParseNumber(p);
        }
    }

    const char* ParseLiteral(const char* p)
    {
        // ParseValue has already matched the first letter, so that letter alone decides which
        // literal is expected.
        const bool isNull = *p == 'n';
        const bool isTrue = *p == 't';
        const char* literal = isNull ? "null" : isTrue ? "true" : "false";
        const size_t length = isNull || isTrue ? 4 : 5;
        // The length is compared first because memcmp would otherwise read past the end of a text
        // such as "tru".
        if (static_cast<size_t>(mEnd - p) >= length && std::memcmp(p, literal, length) == 0) {
            p += length;
            const bool goOn = isNull ? mHandler.OnNull() : mHandler.OnBool(isTrue);
            return goOn ? p : Stopped(p);
        }
        // The first character that differs is consumed: the reader stands
        // after it; the end of the text is a mismatch at the end.
        for (size_t i = 1;; ++i) {
            // The loop needs no upper limit, because it is reached only when the text is too short
            // or differs somewhere. "nul" runs out at offset 3; "nuxl" differs at offset 2 and
            // stops the parse at 3.
            if (p + i >= mEnd) {
                return Fail(JsonParseError::BadLiteral, mEnd);
            }
            if (p[i] != literal[i]) {
                return Fail(JsonParseError::BadLiteral, p + i, p + i + 1);
            }
        }
    }

    const char* ParseNumber(const char* p)
    {
        const char* run = p;
        // The longest run of number characters is taken first and judged as a whole afterwards, so
        // a malformed number is consumed to its end and not split into two tokens.
        const char* end = JsonCharacters::SkipNumber(p, mEnd);
        const int length = static_cast<int>(end - run);
        // Reached for the end of the text and for a character that starts no value, such as the
        // ']' in "[1,]". Nothing is consumed.
        if (length == 0) {
            return Fail(JsonParseError::BadNumber, run);
        }
        double value = 0;
        // TryConvert handles the runs it can; a refusal is not yet an error, since the general
        // conversion decides then and also tells how far it got.
        if (!detail::JsonNumber::TryConvert(run, length, &value)) {
            const char* converted = run;
            NumberConversionResult result = NumberConversionResult::Success;
            value = StringTraits::ToDouble(run, length, &converted, &result);
            if (result == NumberConversionResult::ArgsError) {
                return Fail(JsonParseError::BadNumber, run, end);
            }
            // A conversion that stops early puts the error at the first character it did not take:
            // for a run at offset 4 of which three characters convert, the offset is 7. Overflow
            // is tested after this, so a run that is malformed as well is reported as BadNumber.
            if (converted != end) {
                return Fail(JsonParseError::BadNumber, converted, end);
            }
            if (result == NumberConversionResult::Overflow) {
                return Fail(JsonParseError::NumberOverflow, run, end);
            }
        }
        return mHandler.OnDouble(value) ? end : Stopped(end);
    }

    // `p` stands on the opening quote. Names and string values differ only in the handler method
    // that receives them.
    const char* ParseString(const char* p, bool isKey)
    {
        const char* begin = p + 1;
        const char* plainEnd = JsonCharacters::SkipPlainString(begin, mEnd);
        const char* text = begin;
        int length = static_cast<int>(plainEnd - begin);
        const char* after = nullptr;
        // Without escapes the handler gets a pointer straight into the text, with a length and no
        // terminating zero.
        if (plainEnd < mEnd && *plainEnd == '"') {
            after = plainEnd + 1;
        } else {
            after = Unescape(begin, plainEnd);
            if (after == nullptr) {
                return nullptr;
            }
            // These characters live in a buffer that the next string with escapes overwrites, so
            // the handler has to copy what it wants to keep.
            text = mOwner.mUnescaped.data();
            length = static_cast<int>(mOwner.mUnescaped.size());
        }
        const bool goOn = isKey ? mHandler.OnKey(text, length) : mHandler.OnString(text, length);
        return goOn ? after : Stopped(after);
    }

    // The string's characters from `begin`, the first `plain` of them plain,
    // unescaped into the owner's buffer up to the closing quote; returns the
    // position after it.
    const char* Unescape(const char* begin, const char* plain)
    {
        std::string& out = mOwner.mUnescaped;
        // Assigning drops the previous string and starts with the plain prefix. For ab\ncd the
        // buffer goes from "ab" to "ab" plus a line feed, and the append at the end of the loop
        // adds "cd".
        out.assign(begin, plain);
        const char* p = plain;
        for (;;) {
            if (p == mEnd) {
                return Fail(JsonParseError::UnterminatedString, mEnd);
            }
            const char ch = *p;
            if (ch == '"') {
                return p + 1;
            }
            if (ch == '\\') {
                if (p + 1 == mEnd) {
                    return Fail(JsonParseError::UnterminatedString, mEnd);
                }
                // The cast keeps bytes above 0x7F from arriving as negative numbers where char is
                // signed. A negative result means that the character forms no simple escape.
                const int mapped = JsonCharacters::SimpleEscape(static_cast<unsigned char>(p[1]));
                if (mapped < 0) {
                    return Fail(JsonParseError::BadStringCharacter, p + 1, p + 2);
                }
                out.push_back(static_cast<char>(mapped));
                p += 2;
            } else {
                // SkipPlainString stopped at something that is neither a quote nor a backslash. A
                // zero character is taken as the end of the string, the rest as forbidden
                // characters; the parse stops on it without consuming it.
                return Fail(ch == '\0' ? JsonParseError::UnterminatedString : JsonParseError::BadStringCharacter, p);
            }
            const char* next = JsonCharacters::SkipPlainString(p, mEnd);
            out.append(p, next);
            p = next;
        }
    }

    const char* ParseArray(const char* p, int depth)
    {
        // Tested before the bracket is consumed and before the handler hears of the array, so the
        // error offset is that of the bracket. Exactly MaxDepth levels are accepted, which also
        // bounds the recursion.
        if (depth > MaxDepth) {
            return Fail(JsonParseError::NestingTooDeep, p);
        }
        ++p;
        if (!mHandler.OnStartArray()) {
            return Stopped(p);
        }
        p = SkipWhiteSpace(p);
        // The empty array is handled apart because ParseValue would look for a value at the ']'
        // and fail.
        if (p < mEnd && *p == ']') {
            ++p;
            return mHandler.OnEndArray(0) ? p : Stopped(p);
        }
        // `count` is the number of the value being read, and only a comma raises it. In "[7,8]" it
        // is 1 for the 7 and 2 for the 8, so OnEndArray receives 2.
        for (int count = 1;; ++count) {
            p = ParseValue(p, depth);
            if (p == nullptr) {
                return nullptr;
            }
            p = SkipWhiteSpace(p);
            if (p == mEnd) {
                return Fail(JsonParseError::BadArraySeparator, mEnd);
            }
            // The separator is consumed before it is known to be right, which is why the error
            // below points at p - 1 and the stop at p.
            const char ch = *p++;
            if (ch == ',') {
                p = SkipWhiteSpace(p);
                continue;
            }
            if (ch == ']') {
                return mHandler.OnEndArray(count) ? p : Stopped(p);
            }
            return Fail(JsonParseError::BadArraySeparator, p - 1, p);
        }
    }

    const char* ParseObject(const char* p, int depth)
    {
        if (depth > MaxDepth) {
            return Fail(JsonParseError::NestingTooDeep, p);
        }
        ++p;
        if (!mHandler.OnStartObject()) {
            return Stopped(p);
        }
        p = SkipWhiteSpace(p);
        if (p < mEnd && *p == '}') {
            ++p;
            return mHandler.OnEndObject(0) ? p : Stopped(p);
        }
        for (int count = 1;; ++count) {
            // This runs for the first member and again after each comma, so the closing brace in
            // {"a":1,} is reported as a missing member name.
            if (p == mEnd || *p != '"') {
                return Fail(JsonParseError::MissingMemberName, p);
            }
            p = ParseString(p, true);
            if (p == nullptr) {
                return nullptr;
            }
            p = SkipWhiteSpace(p);
            if (p == mEnd) {
                return Fail(JsonParseError::MissingColon, mEnd);
            }
            // A wrong character in place of the colon is consumed, as ReadChar does in the
            // streaming parser, so both leave the reader at the same place.
            if (*p != ':') {
                return Fail(JsonParseError::MissingColon, p, p + 1);
            }
            // If the text ends after the colon, ParseValue sees the end and reports BadNumber; no
            // separate check is made here.
            p = SkipWhiteSpace(p + 1);
            p = ParseValue(p, depth);
            if (p == nullptr) {
                return nullptr;
            }
            p = SkipWhiteSpace(p);
            if (p == mEnd) {
                return Fail(JsonParseError::BadObjectSeparator, mEnd);
            }
            const char ch = *p++;
            if (ch == ',') {
                p = SkipWhiteSpace(p);
                continue;
            }
            if (ch == '}') {
                return mHandler.OnEndObject(count) ? p : Stopped(p);
            }
            return Fail(JsonParseError::BadObjectSeparator, p - 1, p);
        }
    }

    JsonReader& mOwner;
    JsonHandler& mHandler;
    const char* mBegin;
    const char* mEnd;
    // Where a failed parse stopped: what the reader has consumed.
    const char* mStop = nullptr;
};

// Sets up one parse and chooses the parser. mReader is valid only while this runs: `reader` is a
// local of the Parse overloads, so the pointer is cleared on both ways out.
void JsonReader::ParseDocument(detail::PositioningTextReader* reader)
{
    mReader = reader;
    // Clears the error of an earlier parse, so that after a success mError holds the default
    // value.
    mError = ErrorInfo();
    if (reader->KeepsBlocks()) {
        // Text in place is one block from its start.
        InPlaceParser parser(*this, reader->GetNext(), reader->GetEnd());
        // The position is handed back after a failure too, so the reader stands where the parse
        // stopped in either case.
        reader->SetNext(parser.ParseDocument());
        mReader = nullptr;
        return;
    }
    // Gives the buffer storage before the first token, so that even an empty string or run has a
    // pointer to pass on.
    mValueBuffer->Initialize(512);
    SkipWhiteSpace();
    if (PeekChar() < 0) {
        Fail(JsonParseError::EmptyDocument, GetOffset());
    } else if (ParseValue(0)) {
        // Trailing content is looked for only after a successful value; otherwise a second Fail
        // would overwrite the first error.
        SkipWhiteSpace();
        if (PeekChar() >= 0) {
            Fail(JsonParseError::TrailingContent, GetOffset());
        }
    }
    // The caller's reader stands right after what the parse consumed.
    mReader->Commit();
    mReader = nullptr;
}

// The streaming twin of InPlaceParser::ParseValue. It only peeks, so the method it calls still
// finds the token's first character unread. False means that an error is already recorded.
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
    detail::JsonLiteral::Kind kind;
    int badChar = 0;
    if (!detail::JsonLiteral::Read(*mReader, &kind, &badChar)) {
        return Fail(JsonParseError::BadLiteral, OffsetOfRead(badChar));
    }
    bool goOn = kind == detail::JsonLiteral::Kind::Null ? mHandler->OnNull()
                                                        : mHandler->OnBool(kind == detail::JsonLiteral::Kind::True);
    // Fail returns false, so this one expression records the error and yields the result when the
    // handler declines.
    return goOn || Fail(JsonParseError::HandlerStopped, GetOffset());
}

bool JsonReader::ParseNumber()
{
    // Saved before the run is consumed: by the time a conversion error is known, GetOffset() is
    // already past the number.
    int start = GetOffset();
    // Rewinding makes the position equal to the length of what this token writes; bytes left from
    // earlier tokens lie beyond it and are not read.
    mValueBuffer->Seek(0, SeekOrigin::Begin);
    const char* begin = mReader->GetNext();
    const char* end = mReader->GetEnd();
    const char* p = JsonCharacters::SkipNumber(begin, end);
    mReader->SetNext(p);
    const char* run = begin;
    int length = static_cast<int>(p - begin);
    // Reaching the end of the block does not prove that the number is over. With the blocks "12"
    // and "34," the buffer collects "1234", and the comma in the second block ends the loop. At
    // the end of the input Fill fails and the run is complete as it stands.
    if (p == end) {
        // The run may go on in the next block: it is collected in the value
        // buffer.
        Write(begin, p);
        while (mReader->Fill()) {
            // The old pointers belong to the block that Fill replaced, so both are fetched again.
            begin = mReader->GetNext();
            end = mReader->GetEnd();
            p = JsonCharacters::SkipNumber(begin, end);
            mReader->SetNext(p);
            Write(begin, p);
            if (p < end) {
                break;
            }
        }
        run = reinterpret_cast<const char*>(mValueBuffer->GetBuffer(0));
        length = static_cast<int>(mValueBuffer->GetPosition());
    }
    if (length == 0) {
        return Fail(JsonParseError::BadNumber, GetOffset());
    }
    double value = 0;
    if (!detail::JsonNumber::TryConvert(run, length, &value)) {
        const char* converted = run;
        NumberConversionResult result = NumberConversionResult::Success;
        value = StringTraits::ToDouble(run, length, &converted, &result);
        if (result == NumberConversionResult::ArgsError) {
            return Fail(JsonParseError::BadNumber, start);
        }
        if (converted != run + length) {
            // The run may be in the value buffer, far from the block, so the offset is worked out
            // from the saved start plus the distance within the run.
            return Fail(JsonParseError::BadNumber, start + static_cast<int>(converted - run));
        }
        if (result == NumberConversionResult::Overflow) {
            return Fail(JsonParseError::NumberOverflow, start);
        }
    }
    return mHandler->OnDouble(value) || Fail(JsonParseError::HandlerStopped, GetOffset());
}

bool JsonReader::ParseString(bool isKey)
{
    // Consumes the opening quote, which the caller has only peeked at. If it was the last
    // character of a block, the pointers below describe an empty range and CollectString fetches
    // more.
    ReadChar();
    const char* begin = mReader->GetNext();
    const char* end = mReader->GetEnd();
    const char* p = JsonCharacters::SkipPlainString(begin, end);
    const char* text = begin;
    int length = static_cast<int>(p - begin);
    if (p < end && *p == '"') {
        // Without escapes the handler is given the text in place.
        mReader->SetNext(p + 1);
    } else {
        mValueBuffer->Seek(0, SeekOrigin::Begin);
        if (!CollectString(begin, p)) {
            return false;
        }
        // An empty value still needs a valid pointer; the storage never
        // shrinks below its initial size.
        text = reinterpret_cast<const char*>(mValueBuffer->GetBuffer(0));
        length = static_cast<int>(mValueBuffer->GetPosition());
    }
    bool goOn = isKey ? mHandler->OnKey(text, length) : mHandler->OnString(text, length);
    return goOn || Fail(JsonParseError::HandlerStopped, GetOffset());
}

// Writes the string's characters to the value buffer up to the closing
// quote, which it consumes; [begin, p) are plain characters of the block.
bool JsonReader::CollectString(const char* begin, const char* p)
{
    // Short pieces, single characters from a caller's reader above all, are
    // gathered here and written to the value buffer together.
    char pending[256];
    size_t pendingCount = 0;
    // Adds a piece and keeps the order of the characters. With 250 bytes pending, a piece of 10
    // exceeds the 6 free ones, so the 250 are written out and the 10 start afresh. A piece longer
    // than the whole array goes directly to the value buffer, but only after the pending bytes.
    auto add = [&](const char* from, const char* to) {
        size_t count = static_cast<size_t>(to - from);
        if (count > sizeof(pending) - pendingCount) {
            Write(pending, pending + pendingCount);
            pendingCount = 0;
            if (count > sizeof(pending)) {
                Write(from, to);
                return;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            pending[pendingCount + i] = from[i];
        }
        pendingCount += count;
    };
    for (;;) {
        // The piece is copied before Fill is called, because the block it points into may be gone
        // afterwards.
        add(begin, p);
        mReader->SetNext(p);
        if (p == mReader->GetEnd()) {
            if (!mReader->Fill()) {
                return Fail(JsonParseError::UnterminatedString, GetOffset());
            }
        } else if (*p == '"') {
            mReader->SetNext(p + 1);
            // Only a finished string flushes what is pending; the failing exits drop it, as the
            // handler gets nothing then.
            Write(pending, pending + pendingCount);
            return true;
        } else if (*p == '\\') {
            mReader->SetNext(p + 1);
            // ReadChar can cross into the next block, so a backslash at the very end of one block
            // still meets its escaped character.
            int escaped = ReadChar();
            if (escaped < 0) {
                return Fail(JsonParseError::UnterminatedString, GetOffset());
            }
            int mapped = JsonCharacters::SimpleEscape(escaped);
            if (mapped < 0) {
                return Fail(JsonParseError::BadStringCharacter, GetOffset() - 1);
            }
            char byte = static_cast<char>(mapped);
            add(&byte, &byte + 1);
        } else {
            return Fail(*p == '\0' ? JsonParseError::UnterminatedString : JsonParseError::BadStringCharacter,
                        GetOffset());
        }
        // Both Fill and ReadChar may have changed the block, so the range is taken from the reader
        // again and not from the earlier pointers.
        begin = mReader->GetNext();
        p = JsonCharacters::SkipPlainString(begin, mReader->GetEnd());
    }
}

bool JsonReader::ParseArray(int depth)
{
    // The depth is checked while the bracket is still unread, so the offset is the bracket's own,
    // as in the in-place parser.
    if (depth > MaxDepth) {
        return Fail(JsonParseError::NestingTooDeep, GetOffset());
    }
    ReadChar();
    if (!mHandler->OnStartArray()) {
        return Fail(JsonParseError::HandlerStopped, GetOffset());
    }
    SkipWhiteSpace();
    if (PeekChar() == ']') {
        ReadChar();
        return mHandler->OnEndArray(0) || Fail(JsonParseError::HandlerStopped, GetOffset());
    }
    for (int count = 1;; ++count) {
        if (!ParseValue(depth)) {
            return false;
        }
        SkipWhiteSpace();
        // At the end of the text the result is negative, matches neither case and ends as
        // BadArraySeparator.
        int ch = ReadChar();
        if (ch == ',') {
            SkipWhiteSpace();
            continue;
        }
        if (ch == ']') {
            // The caller skips what follows the bracket.
            return mHandler->OnEndArray(count) || Fail(JsonParseError::HandlerStopped, GetOffset());
        }
        return Fail(JsonParseError::BadArraySeparator, OffsetOfRead(ch));
    }
}

bool JsonReader::ParseObject(int depth)
{
    if (depth > MaxDepth) {
        return Fail(JsonParseError::NestingTooDeep, GetOffset());
    }
    ReadChar();
    if (!mHandler->OnStartObject()) {
        return Fail(JsonParseError::HandlerStopped, GetOffset());
    }
    SkipWhiteSpace();
    if (PeekChar() == '}') {
        ReadChar();
        return mHandler->OnEndObject(0) || Fail(JsonParseError::HandlerStopped, GetOffset());
    }
    for (int count = 1;; ++count) {
        // A peek is enough here: ParseString consumes the quote itself, and a wrong character is
        // left unread for the error.
        if (PeekChar() != '"') {
            return Fail(JsonParseError::MissingMemberName, GetOffset());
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
            // The caller skips what follows the bracket.
            return mHandler->OnEndObject(count) || Fail(JsonParseError::HandlerStopped, GetOffset());
        }
        return Fail(JsonParseError::BadObjectSeparator, OffsetOfRead(ch));
    }
}

// Skips white space across block borders. The position is stored before Fill, so the reader knows
// the block is used up. On return it stands on a character that is not white space or at the end
// of the text; the caller finds out which by peeking.
void JsonReader::SkipWhiteSpaceSlow()
{
    for (;;) {
        const char* end = mReader->GetEnd();
        const char* p = JsonCharacters::SkipWhiteSpace(mReader->GetNext(), end);
        mReader->SetNext(p);
        if (p < end || !mReader->Fill()) {
            return;
        }
    }
}

void JsonReader::Write(const char* begin, const char* end)
{
    // Empty ranges are common, for example when a token starts exactly at the end of a block, and
    // need no write.
    if (begin < end) {
        mValueBuffer->Write(begin, static_cast<size_t>(end - begin));
    }
}

// Stores the error and returns false so that callers can return the call itself. A later call
// would replace the earlier error, so the callers leave right after it.
bool JsonReader::Fail(int code, int offset)
{
    mError.code = code;
    mError.offset = offset;
    return false;
}

}  // namespace zv
