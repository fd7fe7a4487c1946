/*
 * Gathers text as raw bytes in one growable buffer and counts the bytes in use; lengths in units
 * are derived from that count. Each Append overload ends in AppendBytes, which reserves room,
 * copies and then advances the count. Replace shares Reserve but shifts the tail itself. ToString
 * copies out the counted part and leaves the builder usable, and Clear lets the next text reuse
 * the same storage.
 */
#pragma once

#include "Base/Assert.h"
#include "Base/ByteBuffer.h"
#include "Base/Common.h"
#include "Base/Exception.h"
#include "Text/GenericString.h"
#include "Text/StringTraits.h"

#include <cstring>

namespace zv {

class Locale;

template <typename TChar>
class GenericStringRef;

namespace detail {
struct FormatList;
}

// Collects text in a growable buffer without intermediate strings. The text
// is the first GetLength() units of c_str(); it is not terminated. Growth at
// least doubles the capacity.
template <typename TChar>
class GenericStringBuilder
{
public:
    // Counted in bytes, not units: 512 hold 256 units of a two-byte type.
    static constexpr size_t kInitialCapacity = 512;

    GenericStringBuilder() : mBuffer(kInitialCapacity, false) {}

    void Append(TChar ch) { AppendInternal(&ch, 1); }
    void Append(TChar ch, int count)
    {
        for (int i = 0; i < count; ++i) {
            AppendInternal(&ch, 1);
        }
    }
    // A negative length runs up to the terminator.
    void Append(const TChar* str, int length)
    {
        AppendInternal(str, length < 0 ? TextLength(str) : length);
    }
    // Raw bytes of the unit type.
    void Append(const void* data, size_t byteCount) { AppendBytes(data, byteCount); }
    void Append(const ByteBuffer& buffer) { AppendBytes(buffer.GetConstData(), buffer.GetSize()); }

    // Replaces length units at start with strLength units of str.
    void Replace(int start, int length, const TChar* str, int strLength);

    // Resets only the count, so the capacity reached so far is kept.
    void Clear() { mUsedBytes = 0; }
    int GetLength() const { return static_cast<int>(mUsedBytes / sizeof(TChar)); }
    size_t GetCapacity() const { return mBuffer.GetSize(); }
    const TChar* c_str() const { return reinterpret_cast<const TChar*>(mBuffer.GetConstData()); }
    // The length must be passed because no terminator follows the text.
    GenericString<TChar> ToString() const { return GenericString<TChar>(c_str(), GetLength()); }

    // Appends the expansion of a composite format (char builder only).
    void AppendFormatInternal(const Locale& locale, const GenericStringRef<char>& format,
                              const detail::FormatList& args);

private:
    static int TextLength(const TChar* str) { return str != nullptr ? StringTraits::StrLen(str) : 0; }

    void AppendInternal(const TChar* str, int unitCount)
    {
        ZV_ASSERT(str != 0);
        AppendBytes(str, static_cast<size_t>(unitCount) * sizeof(TChar));
    }

    void AppendBytes(const void* data, size_t byteCount)
    {
        if (byteCount == 0) {
            return;
        }
        Reserve(mUsedBytes + byteCount);
        std::memcpy(mBuffer.GetData() + mUsedBytes, data, byteCount);
        mUsedBytes += byteCount;
    }

    // Takes the total bytes needed, not the extra ones. With 512 bytes of capacity and 500 used,
    // adding 100 gives 1024; adding 2000 gives 2512.
    void Reserve(size_t bytes)
    {
        const size_t capacity = mBuffer.GetSize();
        if (capacity < bytes) {
            // Cannot wrap below zero: the used bytes never exceed the capacity, which is less than
            // bytes here.
            const size_t added = bytes - mUsedBytes;
            mBuffer.Resize(capacity + (capacity > added ? capacity : added), false);
        }
    }

    ByteBuffer mBuffer;
    size_t mUsedBytes = 0;
};

template <typename TChar>
void GenericStringBuilder<TChar>::Replace(int start, int length, const TChar* str, int strLength)
{
    // Checked in every build: a bad range would move memory outside the text.
    if (start < 0 || length < 0 || length > GetLength() - start) {
        ZV_THROW(ArgumentException("Range %d+%d outside a text of %d", start, length, GetLength()));
    }
    if (strLength < 0) {
        strLength = TextLength(str);
    }
    if (str == nullptr && strLength > 0) {
        ZV_THROW(ArgumentException("str is null"));
    }
    const size_t unit = sizeof(TChar);
    // Replacing 2 units at 1 of "abcdef" with "XYZW" moves the 3-unit tail from 3 to 5, giving
    // "aXYZWdef" with 8 units used.
    const size_t tailStart = static_cast<size_t>(start + length) * unit;
    const size_t tailBytes = mUsedBytes - tailStart;
    const size_t newUsed = mUsedBytes - static_cast<size_t>(length) * unit + static_cast<size_t>(strLength) * unit;
    Reserve(newUsed);
    // Fetched after Reserve, since growing may move the storage.
    uint8_t* data = mBuffer.GetData();
    // The tail moves first, or a longer replacement would overwrite it; old and new places may
    // overlap, hence memmove.
    std::memmove(data + static_cast<size_t>(start + strLength) * unit, data + tailStart, tailBytes);
    if (strLength > 0) {
        std::memcpy(data + static_cast<size_t>(start) * unit, str, static_cast<size_t>(strLength) * unit);
    }
    mUsedBytes = newUsed;
}

template <>
void GenericStringBuilder<char>::AppendFormatInternal(const Locale& locale, const GenericStringRef<char>& format,
                                                      const detail::FormatList& args);

using StringBuilder = GenericStringBuilder<char>;
using StringBuilderW = GenericStringBuilder<WChar>;
using StringBuilder32 = GenericStringBuilder<char32_t>;

}  // namespace zv
