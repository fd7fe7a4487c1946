/*
 * Reads one of the JSON literals from a text reader, choosing which to expect by its first letter,
 * and compares in place where the block allows it.
 */
#include "Json/JsonLiteral.h"

#include "IO/PositioningTextReader.h"

#include <cstring>

namespace zv::detail {

bool JsonLiteral::Read(PositioningTextReader& reader, Kind* outKind, int* outBadChar)
{
    const char* next = reader.GetNext();
    // Any letter other than 'n' and 't' selects false, so the caller must have checked the first
    // letter.
    const Kind kind = *next == 'n' ? Kind::Null : *next == 't' ? Kind::True : Kind::False;
    *outKind = kind;
    const char* literal = GetText(kind);
    const size_t length = std::strlen(literal);
    // The whole literal usually lies in the block; otherwise it is read
    // character by character across blocks.
    if (static_cast<size_t>(reader.GetEnd() - next) >= length && std::memcmp(next, literal, length) == 0) {
        reader.SetNext(next + length);
        return true;
    }
    // The first letter has already chosen the literal, so it is consumed without another
    // comparison.
    reader.ReadChar();
    for (const char* expected = literal + 1; *expected != '\0'; ++expected) {
        int ch = reader.ReadChar();
        if (ch != *expected) {
            *outBadChar = ch;
            return false;
        }
    }
    return true;
}

const char* JsonLiteral::GetText(Kind kind)
{
    // The order must match Kind, whose value is the index.
    static const char* const kTexts[] = {"null", "true", "false"};
    return kTexts[static_cast<int>(kind)];
}

}  // namespace zv::detail
