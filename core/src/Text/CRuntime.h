#pragma once

#include "Base/Common.h"

#include <cstdarg>

namespace zv::detail {

// The C-runtime services behind the formatting and floating-point parsing
// of StringTraits, one implementation per target. A null locale means the
// calling thread's current C locale.
class CRuntime
{
public:
    // A locale for every category of name "C"; the caller keeps it for the
    // life of the process.
    static void* CreateCLocale();

    // Both answer the length of the whole text without its terminator, or
    // -1 when the format cannot be applied. At most size - 1 characters and
    // a terminator are written when size > 0; buffer may be null when size
    // is 0. The argument list is not consumed.
    static int Format(char* buffer, int size, const char* format, void* locale, va_list args);
    static int Format(WChar* buffer, int size, const WChar* format, void* locale, va_list args);

    // The runtime's strtod in the given locale; errno tells of range errors.
    static double StrToDouble(const char* str, char** outEnd, void* locale);
};

}  // namespace zv::detail
