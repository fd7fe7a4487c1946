#pragma once

#include "Text/GenericString.h"

#include <string>

namespace zv::detail {

// SDL takes and gives UTF-8; the engine's narrow text is in the system
// multi-byte code page.
class SDLText
{
public:
    static std::string ToUTF8(const String& text);
    static String FromUTF8(const char* text);
};

}  // namespace zv::detail
