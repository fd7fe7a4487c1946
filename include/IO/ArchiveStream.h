#pragma once

#include "Base/RefPtr.h"
#include "IO/Archive.h"
#include "IO/Stream.h"

#include <cstdint>

namespace zv {

// A read-only stream over one entry of an archive package, decrypting as
// it reads. It holds its archive, so it stays readable after the file
// manager lets the archive go. Its position is its own: one thread at a
// time per stream, any number of streams per archive.
class ArchiveStream : public Stream
{
public:
    ArchiveStream(Archive* archive, uint32_t dataOffset, uint32_t dataSize);

    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    int64_t GetLength() override { return mDataSize; }
    int64_t GetPosition() override { return static_cast<int64_t>(mSeekPoint); }
    // Short at the end of the entry; 0 at or after it.
    size_t Read(void* buffer, size_t byteCount) override;
    // Does nothing: packages are read-only.
    void Write(const void* data, size_t byteCount) override;
    // Clamped to the entry.
    void Seek(int64_t offset, SeekOrigin origin) override;
    void Flush() override {}

private:
    RefPtr<Archive> mArchive;
    uint32_t mDataOffset;
    uint32_t mDataSize;
    uint64_t mSeekPoint = 0;
};

}  // namespace zv
