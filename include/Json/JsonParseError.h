#pragma once

#include "Base/Enum.h"

namespace zv {

// Why the JSON event reader stopped.
class JsonParseError : public Enum
{
public:
    enum Values
    {
        NoError = 0,
        EmptyDocument = 1,
        TrailingContent = 2,
        BadLiteral = 3,
        BadStringCharacter = 4,
        UnterminatedString = 5,
        BadArraySeparator = 7,
        MissingMemberName = 8,
        MissingColon = 9,
        BadObjectSeparator = 10,
        BadNumber = 11,
        NumberOverflow = 12,
        HandlerStopped = 13,
        // Arrays and objects nested deeper than JsonReader::MaxDepth.
        NestingTooDeep = 14,
    };

    ZV_ENUM_CLASS_MEMBERS(JsonParseError);
};

}  // namespace zv
