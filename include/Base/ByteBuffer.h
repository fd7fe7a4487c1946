#pragma once

#include "Base/Common.h"

#include <cstddef>
#include <cstdint>

namespace zv {

struct ByteBufferCore;

// A block of bytes whose copies share one core until one of them writes. A
// buffer may also borrow memory that someone else owns. Indexing and copying
// into the buffer check their bounds (zv::ArgumentException); resizing does
// not. The core count is a plain integer: a buffer and its sharing copies
// are used by one thread at a time.
class ByteBuffer
{
public:
    ByteBuffer();
    explicit ByteBuffer(size_t size, bool zeroClear = true);
    ByteBuffer(const void* data, size_t size);
    // With `refMode` set the buffer borrows `data`, which must outlive every
    // buffer sharing that core; otherwise the bytes are copied.
    ByteBuffer(void* data, size_t size, bool refMode);
    // The text's bytes without the terminator.
    explicit ByteBuffer(const char* text);
    explicit ByteBuffer(const WChar* text);
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    virtual ~ByteBuffer();

    // A new owned core of exactly `size` bytes (the shared empty one for 0).
    void Alloc(size_t size, bool zeroClear = true);
    void Alloc(const void* data, size_t size);
    // Keeps the bytes up to min(old, new) size. Grows into a new core only
    // when the capacity is too small or the core is shared; otherwise only
    // the size changes and bytes beyond the old size are whatever the core
    // held there.
    void Resize(size_t size, bool zeroClear = true);
    void Attach(void* data, size_t size);
    void Copy(const void* data, size_t length);
    void Copy(size_t offset, const void* data, size_t length);
    // Zeroes the used bytes.
    void Clear();
    void Free();

    // The writable form makes the core private first.
    uint8_t* GetData();
    const uint8_t* GetData() const;
    const uint8_t* GetConstData() const;
    size_t GetSize() const { return mSize; }
    bool IsEmpty() const { return mSize == 0; }

    uint8_t& operator[](size_t index);
    const uint8_t& operator[](size_t index) const;

    // -1 when the buffer is shorter than `length`, 1 when longer, otherwise
    // the byte-wise comparison.
    static int Compare(const ByteBuffer& buffer, const void* data, size_t length);

    // Whether this buffer shares its core with `other`.
    bool SharesCoreWith(const ByteBuffer& other) const { return mCore == other.mCore; }

private:
    void CheckDetachShared();
    void ReleaseCore();
    void CheckIndex(size_t index) const;

    ByteBufferCore* mCore;
    size_t mCapacity;
    size_t mSize;
};

}  // namespace zv
