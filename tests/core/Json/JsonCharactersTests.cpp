#include "Json/JsonCharacters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zv::detail::JsonCharacters;

// Strings are scanned many characters at a time: every byte value, at every
// position of a run longer than one step, must stop the scan exactly where
// the character-by-character rule does, and the scan must stay inside the
// block it is given.
TEST(JsonCharacters, PlainStringScanStopsAtTheFirstSpecialCharacter)
{
    for (int value = 0; value < 256; ++value) {
        const char ch = static_cast<char>(value);
        const bool plain = value >= 0x20 && ch != '"' && ch != '\\';
        for (int at = 0; at < 40; ++at) {
            std::string text(40, 'a');
            text[static_cast<size_t>(at)] = ch;
            text[static_cast<size_t>(at) + 1 < text.size() ? static_cast<size_t>(at) + 1 : 0] = 0xC3 - 256;
            const char* begin = text.data();
            for (int blockEnd : {at, at + 1, 40}) {
                const char* stop = JsonCharacters::SkipPlainString(begin, begin + blockEnd);
                const int expected = plain || blockEnd <= at ? blockEnd : at;
                ASSERT_EQ(expected, stop - begin) << "byte " << value << " at " << at << ", block " << blockEnd;
            }
        }
    }
}

}  // namespace
