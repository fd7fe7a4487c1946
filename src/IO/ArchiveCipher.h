#pragma once

#include <nettle/camellia.h>

#include <cstddef>
#include <cstdint>

namespace zv::detail {

// The deciphering side of a package's key. An empty password makes a plain
// package, whose blocks are copied unchanged.
class ArchiveCipher
{
public:
    ArchiveCipher(const char* password, size_t length);
    ~ArchiveCipher();
    ArchiveCipher(const ArchiveCipher&) = delete;
    ArchiveCipher& operator=(const ArchiveCipher&) = delete;

    bool IsPlain() const { return mPlain; }
    // byteCount is a whole number of blocks; destination may be source.
    void Decrypt(uint8_t* destination, const uint8_t* source, size_t byteCount) const;

private:
    camellia128_ctx mContext;
    bool mPlain;
};

}  // namespace zv::detail
