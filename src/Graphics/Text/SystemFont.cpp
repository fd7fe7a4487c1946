#include "SystemFont.h"

#include <cstdlib>
#include <cstring>

namespace zv::detail {

const uint8_t* SystemFont::GetData(FT_Library library, size_t* size, int* faceIndex)
{
    if (size == nullptr || faceIndex == nullptr) {
        return nullptr;
    }
    if (!mFetched) {
        mFetched = true;
        mAvailable = Fetch(library) && !mData.empty();
    }
    if (!mAvailable) {
        return nullptr;
    }
    *size = mData.size();
    *faceIndex = mFaceIndex;
    return mData.data();
}

unsigned long ReadSystemFontStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                   unsigned long count)
{
    if (count == 0) {
        return 0;
    }
    const auto* bytes = static_cast<const ByteBuffer*>(stream->descriptor.pointer);
    if (bytes == nullptr || bytes->GetSize() == 0 || offset >= bytes->GetSize()) {
        return 0;
    }
    const unsigned long available = static_cast<unsigned long>(bytes->GetSize() - offset);
    const unsigned long served = count < available ? count : available;
    if (buffer != nullptr) {
        std::memcpy(buffer, bytes->GetConstData() + offset, served);
    }
    return served;
}

void CloseSystemFontStream(FT_Stream stream)
{
    delete static_cast<ByteBuffer*>(stream->descriptor.pointer);
    stream->descriptor.pointer = nullptr;
    std::free(stream);
}

}  // namespace zv::detail
