/*
 * Implements a byte array whose copies share one reference-counted core until one of them is
 * written to. Mutable access goes through CheckDetachShared, which gives the writer its own core
 * first, while const access reads the shared bytes directly. A core either owns its memory or
 * borrows it from the caller through Attach. Size and capacity live in each ByteBuffer, not in the
 * core, so sharers may differ in size.
 */
#include "Base/ByteBuffer.h"

#include "Base/Assert.h"
#include "Base/Exception.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zv {

struct ByteBufferCore
{
    uint8_t* data;
    // A plain int, so buffers that share a core must not be copied, changed or destroyed on
    // several threads without outside locking.
    int referenceCount;
    bool borrowed;  // borrowed memory is never freed with the core

    // Every empty buffer refers to this core. It is recognised by identity
    // and never counted, so empty buffers on many threads write nothing.
    static ByteBufferCore SharedEmpty;

    static ByteBufferCore* CreateOwned(size_t size, bool zeroClear)
    {
        // The unique_ptr frees the bytes if allocating the core throws; ownership passes to the
        // core only after that succeeds.
        std::unique_ptr<uint8_t[]> bytes(zeroClear ? new uint8_t[size]() : new uint8_t[size]);
        ByteBufferCore* core = new ByteBufferCore{bytes.get(), 1, false};
        bytes.release();
        return core;
    }
};

namespace {
uint8_t SharedEmptyBytes[1] = {0};
}  // namespace

ByteBufferCore ByteBufferCore::SharedEmpty = {SharedEmptyBytes, 1, true};

ByteBuffer::ByteBuffer() : mCore(&ByteBufferCore::SharedEmpty), mCapacity(0), mSize(0) {}

ByteBuffer::ByteBuffer(size_t size, bool zeroClear) : ByteBuffer()
{
    Resize(size, zeroClear);
}

ByteBuffer::ByteBuffer(const void* data, size_t size) : ByteBuffer()
{
    Alloc(data, size);
}

ByteBuffer::ByteBuffer(void* data, size_t size, bool refMode) : ByteBuffer()
{
    if (refMode) {
        Attach(data, size);
    } else {
        Alloc(data, size);
    }
}

ByteBuffer::ByteBuffer(const char* text) : ByteBuffer()
{
    if (text != nullptr) {
        Alloc(text, std::strlen(text));
    }
}

ByteBuffer::ByteBuffer(const WChar* text) : ByteBuffer()
{
    if (text != nullptr) {
        size_t length = 0;
        while (text[length] != 0) {
            ++length;
        }
        // The terminating zero is not stored, and the size is in bytes rather than characters.
        Alloc(text, length * sizeof(WChar));
    }
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) : mCore(other.mCore), mCapacity(other.mCapacity), mSize(other.mSize)
{
    if (mCore != &ByteBufferCore::SharedEmpty) {
        ++mCore->referenceCount;
    }
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    // Count the new core before releasing the old one: self-assignment is safe.
    ByteBufferCore* core = other.mCore;
    if (core != &ByteBufferCore::SharedEmpty) {
        ++core->referenceCount;
    }
    size_t capacity = other.mCapacity;
    size_t size = other.mSize;
    ReleaseCore();
    mCore = core;
    mCapacity = capacity;
    mSize = size;
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    ReleaseCore();
}

// Leaves mCore on the shared empty core but does not touch mCapacity or mSize, so the caller has
// to set them to match the core it installs next.
void ByteBuffer::ReleaseCore()
{
    ByteBufferCore* core = mCore;
    mCore = &ByteBufferCore::SharedEmpty;
    if (core == &ByteBufferCore::SharedEmpty || --core->referenceCount > 0) {
        return;
    }
    if (!core->borrowed) {
        delete[] core->data;
    }
    delete core;
}

void ByteBuffer::Alloc(size_t size, bool zeroClear)
{
    // The new core is made before the old one is released, so a failed allocation leaves the
    // buffer as it was.
    ByteBufferCore* core = size == 0 ? &ByteBufferCore::SharedEmpty : ByteBufferCore::CreateOwned(size, zeroClear);
    ReleaseCore();
    mCore = core;
    mCapacity = size;
    mSize = size;
}

void ByteBuffer::Alloc(const void* data, size_t size)
{
    if (size == 0) {
        Alloc(0, false);
        return;
    }
    ZV_ASSERT(data != nullptr);
    if (data == nullptr) {
        ZV_THROW(ArgumentException("The data pointer is null."));
    }
    Alloc(size, false);
    std::memcpy(mCore->data, data, size);
}

void ByteBuffer::Resize(size_t size, bool zeroClear)
{
    if (mCore == &ByteBufferCore::SharedEmpty) {
        Alloc(size, zeroClear);
        return;
    }
    // An unshared buffer of capacity 16 going from 4 to 10 bytes only changes mSize. Growing to
    // 20, or any resize while shared, moves to a new core of exactly the requested size and keeps
    // the leading bytes that fit.
    if (mCapacity < size || mCore->referenceCount > 1) {
        ByteBufferCore* core = size == 0 ? &ByteBufferCore::SharedEmpty : ByteBufferCore::CreateOwned(size, zeroClear);
        std::memcpy(core->data, mCore->data, std::min(size, mSize));
        ReleaseCore();
        mCore = core;
        mCapacity = size;
    }
    mSize = size;
}

void ByteBuffer::Attach(void* data, size_t size)
{
    if (data == nullptr && size > 0) {
        ZV_THROW(ArgumentException("The data pointer is null."));
    }
    // The memory stays the caller's and must outlive every buffer sharing this core. Writes by a
    // sole holder go straight into it.
    ByteBufferCore* core = new ByteBufferCore{static_cast<uint8_t*>(data), 1, true};
    ReleaseCore();
    mCore = core;
    mCapacity = size;
    mSize = size;
}

void ByteBuffer::Copy(const void* data, size_t length)
{
    Copy(0, data, length);
}

void ByteBuffer::Copy(size_t offset, const void* data, size_t length)
{
    // Written so that offset + length cannot wrap around.
    if (offset > mSize || length > mSize - offset) {
        ZV_THROW(ArgumentException());
    }
    if (length == 0) {
        return;
    }
    if (data == nullptr) {
        ZV_THROW(ArgumentException("The data pointer is null."));
    }
    // If this detaches, the other holders keep the old core alive, so data may point into this
    // buffer's former bytes. Without a detach the ranges may overlap, hence memmove.
    CheckDetachShared();
    std::memmove(mCore->data + offset, data, length);
}

void ByteBuffer::Clear()
{
    if (mSize == 0) {
        return;
    }
    CheckDetachShared();
    std::memset(mCore->data, 0, mSize);
}

void ByteBuffer::Free()
{
    ReleaseCore();
    mCapacity = 0;
    mSize = 0;
}

// Take the pointer again after copying the buffer: one obtained earlier would write into bytes the
// copy now shares.
uint8_t* ByteBuffer::GetData()
{
    CheckDetachShared();
    return mCore->data;
}

const uint8_t* ByteBuffer::GetData() const
{
    return mCore->data;
}

const uint8_t* ByteBuffer::GetConstData() const
{
    return mCore->data;
}

uint8_t& ByteBuffer::operator[](size_t index)
{
    CheckIndex(index);
    CheckDetachShared();
    return mCore->data[index];
}

const uint8_t& ByteBuffer::operator[](size_t index) const
{
    CheckIndex(index);
    return mCore->data[index];
}

// Length decides before content: the single byte 9 compares as less than the two bytes 1, 2. Only
// equal lengths reach memcmp, whose result is reduced to -1, 0 or 1.
int ByteBuffer::Compare(const ByteBuffer& buffer, const void* data, size_t length)
{
    if (buffer.mSize < length) {
        return -1;
    }
    if (length < buffer.mSize) {
        return 1;
    }
    if (length == 0) {
        return 0;
    }
    int result = std::memcmp(buffer.mCore->data, data, length);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void ByteBuffer::CheckIndex(size_t index) const
{
    if (index >= mSize) {
        ZV_THROW(ArgumentException());
    }
}

void ByteBuffer::CheckDetachShared()
{
    if (mCore == &ByteBufferCore::SharedEmpty || mCore->referenceCount <= 1) {
        return;
    }
    // The full capacity is kept so later growth still fits, but only the mSize bytes in use are
    // copied.
    ByteBufferCore* core = ByteBufferCore::CreateOwned(mCapacity, false);
    std::memcpy(core->data, mCore->data, mSize);
    ReleaseCore();
    mCore = core;
}

}  // namespace zv
