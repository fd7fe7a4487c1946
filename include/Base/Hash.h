#pragma once

#include "Base/Common.h"

#include <cstddef>
#include <cstdint>

namespace zv {

// 32-bit hash values of strings and byte runs over the CRC-32 table, used
// for font keys and hash codes. Zero bytes do not change the value.
class Hash
{
public:
    static uint32_t CalcHash(const void* bytes, size_t byteCount);
    // A negative length hashes up to the terminator.
    static uint32_t CalcHash(const char* text, int length = -1);
    // Hashes the UTF-16 little-endian bytes of length characters.
    static uint32_t CalcHash(const WChar* text, int length = -1);
};

}  // namespace zv
