#pragma once

#include "Base/Common.h"

#include <cstdarg>
#include <cstddef>

namespace zv::detail {

// printf-style formatting of UTF-16 text, the same on every target: %s and
// %ls take wide strings, %hs and %hc narrow ones, %c a wide character; the
// number conversions are those of the narrow formatter. The output is cut
// to `capacity` units including the NUL; returns the units written.
size_t FormatWide(WChar* out, size_t capacity, const WChar* format, va_list args);

}  // namespace zv::detail
