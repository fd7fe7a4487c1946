/*
 * Presents a block of bytes as a seekable stream over one of three backings: a fixed writable
 * buffer, a fixed read-only buffer, or internal storage that grows as it is written. Which pointer
 * is set decides the backing; reads and writes test the pointers and fall back to the internal
 * storage when both are null. Reads, writes and seeks share one position, so a caller that writes
 * and wants to read the bytes back must seek first.
 */
#include "IO/MemoryStream.h"

#include "Base/Exception.h"
#include "IO/FileSystem.h"

#include <cstring>
#include <limits>

namespace zv {

MemoryStream::MemoryStream() = default;

MemoryStream::MemoryStream(void* buffer, size_t size)
    : mBuffer(static_cast<uint8_t*>(buffer)), mBufferSize(size)
{
}

MemoryStream::MemoryStream(const void* buffer, size_t size, bool copy) : mBufferSize(size)
{
    if (copy) {
        // An empty copy still gets a non-null mBuffer, so the stream counts as a fixed buffer and
        // a later write throws instead of growing mStorage.
        mBuffer = new uint8_t[size > 0 ? size : 1];
        if (size > 0) {
            std::memcpy(mBuffer, buffer, size);
        }
        mOwnsBuffer = true;
    } else {
        // Used in place, so the caller's bytes must outlive the stream.
        mReadOnlyBuffer = static_cast<const uint8_t*>(buffer);
    }
}

MemoryStream::~MemoryStream()
{
    if (mOwnsBuffer) {
        delete[] mBuffer;
    }
}

RefPtr<MemoryStream> MemoryStream::Create()
{
    return NewObject<MemoryStream>();
}

RefPtr<MemoryStream> MemoryStream::Create(void* buffer, size_t size)
{
    return NewObject<MemoryStream>(buffer, size);
}

RefPtr<MemoryStream> MemoryStream::Create(const void* buffer, size_t size, bool copy)
{
    return NewObject<MemoryStream>(buffer, size, copy);
}

void MemoryStream::Initialize(size_t size)
{
    mStorage.resize(size);
    mPosition = 0;
}

uint8_t* MemoryStream::GetBuffer(size_t index)
{
    if (mReadOnlyBuffer != nullptr) {
        ZV_THROW(ArgumentException());
    }
    if (mBuffer != nullptr) {
        if (index >= mBufferSize) {
            ZV_THROW(ArgumentException());
        }
        return mBuffer + index;
    }
    // The index must lie inside the data, so even index 0 throws on an empty stream.
    if (index >= mStorage.size()) {
        ZV_THROW(ArgumentException());
    }
    return mStorage.data() + index;
}

size_t MemoryStream::GetSize() const
{
    if (mBuffer != nullptr || mReadOnlyBuffer != nullptr) {
        return mBufferSize;
    }
    return mStorage.size();
}

int64_t MemoryStream::GetLength()
{
    return static_cast<int64_t>(GetSize());
}

size_t MemoryStream::Read(void* buffer, size_t byteCount)
{
    const uint8_t* source = mReadOnlyBuffer != nullptr ? mReadOnlyBuffer
                            : mBuffer != nullptr       ? mBuffer
                                                       : mStorage.data();
    const size_t size = GetSize();
    // A position at or past the end leaves nothing to read. With 10 bytes and the position at 8, a
    // request for 5 copies 2 and returns 2.
    const size_t left = mPosition < size ? size - mPosition : 0;
    const size_t count = byteCount < left ? byteCount : left;
    if (count > 0) {
        std::memcpy(buffer, source + mPosition, count);
    }
    mPosition += count;
    return count;
}

void MemoryStream::Write(const void* data, size_t byteCount)
{
    if (mReadOnlyBuffer != nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    if (byteCount == 0) {
        return;
    }
    if (data == nullptr) {
        ZV_THROW(ArgumentException("data is null"));
    }
    // The end is never computed as position + count: a huge count would
    // wrap around and pass the size check.
    if (mBuffer != nullptr) {
        if (mPosition > mBufferSize || byteCount > mBufferSize - mPosition) {
            ZV_THROW(ArgumentException());
        }
        std::memcpy(mBuffer + mPosition, data, byteCount);
    } else {
        if (byteCount > std::numeric_limits<size_t>::max() - mPosition ||
            mPosition + byteCount > mStorage.max_size()) {
            ZV_THROW(ArgumentException());
        }
        if (mPosition + byteCount > mStorage.size()) {
            // Growth may move the storage, so a pointer taken earlier from GetBuffer must not be
            // used afterwards.
            mStorage.resize(mPosition + byteCount);
        }
        std::memcpy(mStorage.data() + mPosition, data, byteCount);
    }
    mPosition += byteCount;
}

void MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    const size_t length = mBufferSize != 0 ? mBufferSize : mStorage.size();
    mPosition = static_cast<size_t>(FileSystem::CalculateSeekPoint(
        static_cast<int64_t>(mPosition), static_cast<int64_t>(length), offset, origin));
}

}  // namespace zv
