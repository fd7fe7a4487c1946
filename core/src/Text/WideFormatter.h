#pragma once

#include "Base/Common.h"

#include <cstdarg>
#include <string>

namespace zv::detail {

// printf-style formatting of UTF-16 formats, the same on every target. It
// follows the wide formatter of the Windows runtime: %s and %c take wide
// text, %hs, %S, %hc and %C narrow text of the system code page, and l or w
// makes any of them wide. Numbers are formatted one conversion at a time by
// the narrow runtime in the calling thread's locale.
class WideFormatter
{
public:
    // Applies the whole format to out. A conversion that cannot be applied
    // (an unknown one, %n, a field wider than 100000 characters, narrow text
    // that the system code page does not read) stays in out as the format
    // spells it and makes the result false; so does a null format.
    static bool Format(std::basic_string<WChar>& out, const WChar* format, va_list args);
};

}  // namespace zv::detail
