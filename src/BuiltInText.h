#pragma once

#include <string>

namespace zv::detail {

// The engine's built-in messages are written in Shift_JIS, as the core's
// are, and are held the same way: as they are where the product's code page
// is Shift_JIS, in the system code page elsewhere.
class BuiltInText
{
public:
    static std::string FromShiftJis(const char* text);
};

}  // namespace zv::detail
