/*
 * Deciphers package blocks with a Camellia-128 key made from the password, or copies them when the
 * password is empty. The constructor settles which of the two applies, and Decrypt follows that
 * choice without changing the object.
 */
#include "ArchiveCipher.h"

#include "ArchiveFormat.h"

#include <cstring>

namespace zv::detail {

ArchiveCipher::ArchiveCipher(const char* password, size_t length) : mPlain(length == 0)
{
    std::memset(&mContext, 0, sizeof(mContext));
    if (!mPlain) {
        uint8_t key[ArchiveFormat::KeySize];
        ArchiveFormat::MakeKey(password, length, key);
        camellia128_set_decrypt_key(&mContext, key);
        std::memset(key, 0, sizeof(key));
    }
}

ArchiveCipher::~ArchiveCipher()
{
    std::memset(&mContext, 0, sizeof(mContext));
}

void ArchiveCipher::Decrypt(uint8_t* destination, const uint8_t* source, size_t byteCount) const
{
    if (mPlain) {
        if (destination != source) {
            std::memmove(destination, source, byteCount);
        }
        return;
    }
    // Blocks do not depend on each other, so ReadArchiveData can start at any of them.
    camellia128_crypt(&mContext, byteCount, destination, source);
}

}  // namespace zv::detail
