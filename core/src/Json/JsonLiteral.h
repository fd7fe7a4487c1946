#pragma once

namespace zv::detail {

class PositioningTextReader;

// The literals null, true and false, read the same way by both JSON readers.
class JsonLiteral
{
public:
    enum class Kind
    {
        Null,
        True,
        False,
    };

    // Reads the literal whose first letter ('n', 't' or 'f') is next. On a
    // mismatch the reader stands after the first wrong character, which
    // *outBadChar receives (-1 at the end of the text), and false returns.
    static bool Read(PositioningTextReader& reader, Kind* outKind, int* outBadChar);
    static const char* GetText(Kind kind);
};

}  // namespace zv::detail
