#pragma once

#include "Base/Exception.h"
#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "IO/MemoryStream.h"
#include "IO/Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The PNG reader's entry point, shared by the libFuzzer target and the
// replay test of the graphics tests. zv::InvalidFormatException and
// zv::OverflowException are the reader's answers to a bad image; anything
// else escapes and counts as a finding. A decoded image must be whole, and
// a stream that fails while the reader needs it must see its own exception
// come back out.
namespace zv::fuzz {

inline void CheckPng(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

// A stream's own failure, unknown to the engine.
struct StreamFault
{
};

// Reads from memory and fails once a read reaches the fault offset.
class FaultingStream : public Stream
{
public:
    FaultingStream(const uint8_t* data, size_t size, size_t faultAt) : mData(data), mSize(size), mFaultAt(faultAt) {}

    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    int64_t GetLength() override { return static_cast<int64_t>(mSize); }
    int64_t GetPosition() override { return static_cast<int64_t>(mPosition); }
    size_t Read(void* buffer, size_t byteCount) override
    {
        if (mPosition + byteCount > mFaultAt) {
            throw StreamFault();
        }
        const size_t count = byteCount < mSize - mPosition ? byteCount : mSize - mPosition;
        std::memcpy(buffer, mData + mPosition, count);
        mPosition += count;
        return count;
    }
    void Write(const void*, size_t) override { ZV_THROW(NotImplementedException()); }
    void Seek(int64_t offset, SeekOrigin origin) override
    {
        const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::End
                                                                   ? static_cast<int64_t>(mSize)
                                                                   : static_cast<int64_t>(mPosition);
        const int64_t target = base + offset;
        mPosition = target < 0 ? 0 : target > static_cast<int64_t>(mSize) ? mSize : static_cast<size_t>(target);
    }
    void Flush() override {}

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mFaultAt;
    size_t mPosition = 0;
};

// The decoded bitmap, or null for an image the reader refused.
inline RefPtr<Bitmap> DecodePng(Stream* stream)
{
    try {
        return NewObject<Bitmap>(stream);
    } catch (const InvalidFormatException&) {
    } catch (const OverflowException&) {
    }
    return nullptr;
}

inline void FuzzPngReader(const uint8_t* data, size_t size)
{
    RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, false);
    RefPtr<Bitmap> bitmap = DecodePng(stream.Get());
    if (bitmap == nullptr) {
        return;
    }
    const Size bitmapSize = bitmap->GetSize();
    const PixelFormat format = bitmap->GetPixelFormat();
    CheckPng(format == PixelFormat::R8G8B8A8 || format == PixelFormat::A8);
    CheckPng(bitmap->GetByteCount() == Bitmap::GetPixelFormatByteCount(format, bitmapSize));

    // Every pixel is read once, so that the sanitizers see the whole buffer.
    RefPtr<Bitmap> target = NewObject<Bitmap>(Size(8, 8), PixelFormat::B8G8R8A8);
    target->BitBlt(0, 0, bitmap.Get(), Rect(0, 0, bitmapSize.width, bitmapSize.height), Color::White, true);
    unsigned sum = 0;
    const uint8_t* pixels = bitmap->GetBitmapBuffer().GetConstData();
    for (size_t i = 0; i < bitmap->GetByteCount(); ++i) {
        sum += pixels[i];
    }
    (void)sum;

    // The header is read through the callback; a fault there is the
    // stream's, and must surface as such.
    RefPtr<FaultingStream> faulting(new FaultingStream(data, size, 16), false);
    bool faulted = false;
    try {
        DecodePng(faulting.Get());
    } catch (const StreamFault&) {
        faulted = true;
    }
    CheckPng(faulted);
}

}  // namespace zv::fuzz
