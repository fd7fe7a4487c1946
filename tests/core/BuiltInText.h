#pragma once

#include <string>

namespace zvtest {

// The bytes the engine should hold for a built-in text given here in UTF-8:
// Shift_JIS on Windows, the system code page on Linux.
std::string ExpectedBuiltInText(const char* utf8);

}  // namespace zvtest
