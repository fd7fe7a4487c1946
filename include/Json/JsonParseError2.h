#pragma once

#include "Base/Enum.h"

namespace zv {

// Why the JSON pull reader stopped or flagged a token.
class JsonParseError2 : public Enum
{
public:
    enum Values
    {
        NoError = 0,
        // The text ends, or a NUL character comes, inside a string.
        UnterminatedString = 1,
        ControlCharacterInString = 2,
        // An unknown escape, or a \u escape that is not four hexadecimal
        // digits or does not pair its surrogates.
        BadEscape = 3,
        InvalidToken = 4,
        BadNumber = 5,
        NumberOverflow = 6,
        // A '}' where no object can end, also one that closes an array.
        UnexpectedEndObject = 7,
        // A ']' where no array can end, also one that closes an object.
        UnexpectedEndArray = 8,
        BadLiteral = 9,
        // A property name not followed by ':'.
        MissingNameSeparator = 10,
        // A complete value followed by something other than ',' or a
        // closing bracket.
        MissingValueSeparator = 11,
        // The text ends while an object or array is still open.
        UnexpectedEndOfText = 12,
    };

    ZV_ENUM_CLASS_MEMBERS(JsonParseError2);
};

}  // namespace zv
