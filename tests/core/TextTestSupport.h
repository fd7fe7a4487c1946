#pragma once

#include "Base/Common.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace zvtest {

// One ASCII or Latin-1 test literal for either character type: every byte
// becomes the character of the same value, so "\xE9" is U+00E9 in wide text.
template <typename TChar>
std::basic_string<TChar> Lit(const char* text)
{
    std::basic_string<TChar> result;
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        result += static_cast<TChar>(static_cast<unsigned char>(*cursor));
    }
    return result;
}

using CharTypes = ::testing::Types<char, zv::WChar>;

}  // namespace zvtest

namespace zv {

// Readable failure output: printable ASCII as it is, everything else as
// \x or \u escapes of the code units.
template <typename TChar>
void PrintTo(const GenericString<TChar>& str, std::ostream* os)
{
    *os << '"';
    for (int i = 0; i < str.GetLength(); ++i) {
        const unsigned value = sizeof(TChar) == 1 ? static_cast<unsigned char>(str[i]) : static_cast<unsigned>(str[i]);
        if (value >= 0x20 && value < 0x7F) {
            *os << static_cast<char>(value);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof(escape), sizeof(TChar) == 1 ? "\\x%02X" : "\\u%04X", value);
            *os << escape;
        }
    }
    *os << '"';
}

}  // namespace zv
