#pragma once

#include "Base/Common.h"

#include <string>

namespace zv::detail {

// The one converter between the system multi-byte code page and UTF-16
// that the string value uses until the encoding classes take its place.
// Windows converts in the calling thread's ANSI code page; other targets use
// the codeset of the thread's locale, or of the environment's locale when
// the thread runs in the "C" locale, and UTF-8 when neither names one.
class SystemTextConverter
{
public:
    // Malformed multi-byte text throws zv::EncodingException.
    static std::basic_string<WChar> ToUTF16(const char* str, int count);
    // Characters that the code page cannot represent become its default
    // character and set *usedDefaultChar (when given); ill-formed UTF-16 (a
    // lone surrogate) throws zv::EncodingException.
    static std::string FromUTF16(const WChar* str, int count, bool* usedDefaultChar);
};

}  // namespace zv::detail
