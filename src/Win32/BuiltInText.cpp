#include "BuiltInText.h"

namespace zv::detail {

// Windows hands these bytes out unconverted whatever the ANSI code page.
std::string BuiltInText::FromShiftJis(const char* text)
{
    return text;
}

}  // namespace zv::detail
