/*
 * Helpers for encoding tests: they build UTF-16 text from numbers, run a single conversion call
 * with ample output room, and check the message of an expected EncodingException. Decode and
 * Encode work on a converter the caller owns, so state it keeps between calls stays under the
 * test's control.
 */
#pragma once

#include "Base/Common.h"
#include "Base/Exception.h"
#include "Text/Decoder.h"
#include "Text/Encoder.h"
#include "Text/Encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zvtest {

using Bytes = std::vector<uint8_t>;
using Units = std::basic_string<zv::WChar>;

// Each value becomes one unit and nothing is split, so a character above U+FFFF is given as its
// surrogate pair, such as {0xD83D, 0xDE00}. Unpaired surrogates can be built the same way.
inline Units U(std::initializer_list<uint32_t> units)
{
    Units out;
    for (uint32_t u : units) {
        out += static_cast<zv::WChar>(u);
    }
    return out;
}

// One decoder call with generous output room.
inline Units Decode(zv::Decoder& decoder, const Bytes& bytes, int* outChars = nullptr)
{
    // Two units per input byte and 8 more: 3 bytes get room for 14 units. The fixed part keeps the
    // buffer from being empty for empty input.
    std::vector<zv::WChar> out(bytes.size() * 2 + 8);
    int bytesUsed = -1;
    int charsUsed = -1;
    decoder.ConvertToUTF16(bytes.data(), static_cast<int>(bytes.size()), out.data(), static_cast<int>(out.size()),
                           bytesUsed, charsUsed);
    if (outChars != nullptr) {
        *outChars = charsUsed;
    }
    // bytesUsed counts output bytes and a unit has two, so 6 bytes give 3 units. The character
    // count is reported apart through outChars.
    return Units(out.data(), out.data() + bytesUsed / 2);
}

inline Bytes Encode(zv::Encoder& encoder, const Units& units, int* outChars = nullptr)
{
    // Six bytes per unit and 8 more, so 2 units get 20 bytes.
    std::vector<uint8_t> out(units.size() * 6 + 8);
    int bytesUsed = -1;
    int charsUsed = -1;
    encoder.ConvertFromUTF16(units.data(), static_cast<int>(units.size()), out.data(), static_cast<int>(out.size()),
                             bytesUsed, charsUsed);
    if (outChars != nullptr) {
        *outChars = charsUsed;
    }
    return Bytes(out.begin(), out.begin() + bytesUsed);
}

inline std::unique_ptr<zv::Decoder> MakeDecoder(const zv::Encoding* encoding)
{
    return std::unique_ptr<zv::Decoder>(encoding->CreateDecoder());
}

inline std::unique_ptr<zv::Encoder> MakeEncoder(const zv::Encoding* encoding)
{
    return std::unique_ptr<zv::Encoder>(encoding->CreateEncoder());
}

// Runs body and expects an EncodingException whose message holds text.
template <typename TBody>
void ExpectEncodingError(TBody body, const char* text)
{
    // Exceptions of other types are not caught here and reach the test framework.
    try {
        body();
        ADD_FAILURE() << "no EncodingException";
    } catch (const zv::EncodingException& e) {
        EXPECT_NE(std::string(e.GetMessage()).find(text), std::string::npos) << e.GetMessage();
    }
}

}  // namespace zvtest
