#pragma once

#include "Base/Common.h"

#include <cstdarg>
#include <string>

namespace zv::detail {

// printf-style formatting of UTF-16 formats, for targets whose C runtime has
// no formatter for 16-bit text. It follows the wide formatter of the Windows
// runtime: %s and %c take wide text, %hs, %S, %hc and %C narrow text.
// Numbers are formatted one conversion at a time by the narrow runtime in
// the given locale (null: the thread's current locale). %n is refused.
class WideFormatter
{
public:
    // False when the format is malformed or an argument cannot be shown.
    static bool Format(std::basic_string<WChar>& out, const WChar* format, void* locale, va_list args);
};

}  // namespace zv::detail
