#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Exception.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace zv {
namespace detail {

// The vertex or index cache of a batching renderer: the batch appends plain
// values and hands the bytes to a device buffer in one upload. Clear keeps
// the storage, so a renderer reserved once at start-up allocates nothing
// from frame to frame. Touched only by the thread that runs the renderer.
template <typename T>
class GrowableBuffer
{
    static_assert(std::is_trivially_copyable<T>::value, "GrowableBuffer holds plain values");

public:
    GrowableBuffer() : mCapacity(0), mCount(0) {}

    // Keeps the contents; capacity is counted in elements.
    void Reserve(int capacity)
    {
        if (capacity < 0) {
            ZV_THROW(ArgumentException("A buffer cannot reserve %d elements.", capacity));
        }
        if (static_cast<size_t>(capacity) > std::numeric_limits<int>::max() / sizeof(T)) {
            ZV_THROW(OverflowException("%d elements of %d bytes do not fit one buffer.", capacity,
                                       static_cast<int>(sizeof(T))));
        }
        mStorage.Resize(static_cast<size_t>(capacity) * sizeof(T));
        mCapacity = capacity;
    }

    // Doubles the capacity when full. A buffer never reserved stays at 0,
    // so its first Add fails the storage's bounds check and writes nothing.
    void Add(const T& value) { AddRange(&value, 1); }

    // As count Adds, with one check of the room for all of them.
    void AddRange(const T* values, int count)
    {
        if (count < 0 || (count > 0 && values == nullptr)) {
            ZV_THROW(ArgumentException("%d values at %p.", count, static_cast<const void*>(values)));
        }
        if (count == 0) {
            return;
        }
        while (mCapacity > 0 && count > mCapacity - mCount) {
            if (mCapacity > std::numeric_limits<int>::max() / 2) {
                ZV_THROW(OverflowException("A buffer of %d elements cannot grow.", mCapacity));
            }
            Reserve(mCapacity * 2);
        }
        const size_t offset = static_cast<size_t>(mCount) * sizeof(T);
        const size_t bytes = static_cast<size_t>(count) * sizeof(T);
        // Checks both ends of the range before copying into it.
        (void)mStorage[offset + bytes - 1];
        std::memcpy(&mStorage[offset], values, bytes);
        mCount += count;
    }
    void Clear() { mCount = 0; }

    uint8_t* GetBuffer() { return mStorage.GetData(); }
    const uint8_t* GetBuffer() const { return mStorage.GetData(); }
    int GetBufferUsedByteCount() const { return mCount * static_cast<int>(sizeof(T)); }
    int GetCount() const { return mCount; }
    int GetCapacity() const { return mCapacity; }

private:
    ByteBuffer mStorage;
    int mCapacity;
    int mCount;
};

}  // namespace detail
}  // namespace zv
