#pragma once

#include "Base/RefPtr.h"
#include "IO/Stream.h"

#include <cstdint>
#include <vector>

namespace zv {

// A stream over memory in one of four modes, fixed at construction:
// growable storage of its own; the caller's writable block; a read-only
// view of the caller's block; a private copy of the caller's block. Only
// the growable mode grows; seeks are clamped to [0, length].
class MemoryStream : public Stream
{
public:
    // Growable and empty.
    MemoryStream();
    // Reads and writes the caller's block, which must outlive the stream.
    MemoryStream(void* buffer, size_t size);
    // copy: a private copy that the stream owns; otherwise a read-only view
    // of the caller's block.
    MemoryStream(const void* buffer, size_t size, bool copy);
    ~MemoryStream() override;

    static RefPtr<MemoryStream> Create();
    static RefPtr<MemoryStream> Create(void* buffer, size_t size);
    static RefPtr<MemoryStream> Create(const void* buffer, size_t size, bool copy);

    // Growable mode: resizes the storage (new bytes zero) and rewinds.
    void Initialize(size_t size);
    // The writable byte at index; zv::ArgumentException past the storage or
    // on a read-only view.
    uint8_t* GetBuffer(size_t index);

    bool CanRead() const override { return true; }
    bool CanWrite() const override { return mReadOnlyBuffer == nullptr; }
    int64_t GetLength() override;
    int64_t GetPosition() override { return static_cast<int64_t>(mPosition); }
    size_t Read(void* buffer, size_t byteCount) override;
    // zv::InvalidOperationException on a read-only view,
    // zv::ArgumentException past the end of a fixed block.
    void Write(const void* data, size_t byteCount) override;
    void Seek(int64_t offset, SeekOrigin origin) override;
    void Flush() override {}

private:
    size_t GetSize() const;

    std::vector<uint8_t> mStorage;
    size_t mPosition = 0;
    uint8_t* mBuffer = nullptr;
    const uint8_t* mReadOnlyBuffer = nullptr;
    size_t mBufferSize = 0;
    bool mOwnsBuffer = false;
};

}  // namespace zv
