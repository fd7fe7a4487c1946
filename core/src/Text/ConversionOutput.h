#pragma once

#include "Text/CodecSupport.h"

#include <cstddef>
#include <cstdint>

namespace zv::detail {

// The output of one conversion call: UTF-16 units for a decoder, bytes for
// an encoder. It checks the room before each write and counts the
// characters, so that the codecs report what they wrote alike.
template<typename Element>
class ConversionOutput
{
public:
    ConversionOutput(void* output, int size)
        : mBegin(static_cast<Element*>(output)), mPosition(mBegin), mEnd(mBegin + size)
    {
    }
    ConversionOutput(const ConversionOutput&) = delete;
    ConversionOutput& operator=(const ConversionOutput&) = delete;

    std::ptrdiff_t GetRoom() const { return mEnd - mPosition; }
    void RequireRoom(int count) const { detail::RequireRoom(GetRoom(), count); }
    void Put(uint32_t value)
    {
        // A plain comparison keeps the per-unit check to one instruction.
        if (mPosition >= mEnd) {
            ThrowOutputTooSmall();
        }
        PutUnchecked(value);
    }
    // Only where RequireRoom has made room for it.
    void PutUnchecked(uint32_t value) { *mPosition++ = static_cast<Element>(value); }
    // For the character conversions, which move the position themselves.
    Element*& Position() { return mPosition; }
    Element* End() const { return mEnd; }

    void CountChar() { ++mCharCount; }
    void CountChars(int count) { mCharCount += count; }
    int GetByteCount() const { return static_cast<int>(mPosition - mBegin) * static_cast<int>(sizeof(Element)); }
    void Report(int& outBytesUsed, int& outCharsUsed) const
    {
        outBytesUsed = GetByteCount();
        outCharsUsed = mCharCount;
    }

private:
    Element* const mBegin;
    Element* mPosition;
    Element* const mEnd;
    int mCharCount = 0;
};

}  // namespace zv::detail
