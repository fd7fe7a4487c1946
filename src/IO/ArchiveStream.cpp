/*
 * Presents one archive entry as a stream with its own position. Read limits the request to the
 * entry and leaves locking and deciphering to the archive, on which the stream holds a reference.
 */
#include "IO/ArchiveStream.h"

#include "IO/FileSystem.h"

#include <algorithm>

namespace zv {

ArchiveStream::ArchiveStream(Archive* archive, uint32_t dataOffset, uint32_t dataSize)
    : mArchive(archive, true), mDataOffset(dataOffset), mDataSize(dataSize)
{
}

size_t ArchiveStream::Read(void* buffer, size_t byteCount)
{
    // Must come before the unsigned subtraction below, which would wrap for a position past the
    // end.
    if (mSeekPoint >= mDataSize) {
        return 0;
    }
    const size_t count = static_cast<size_t>(std::min<uint64_t>(byteCount, mDataSize - mSeekPoint));
    const size_t read = mArchive->ReadArchiveData(buffer, count, mDataOffset, mSeekPoint);
    mSeekPoint += read;
    return read;
}

void ArchiveStream::Write(const void*, size_t)
{
}

void ArchiveStream::Seek(int64_t offset, SeekOrigin origin)
{
    mSeekPoint = static_cast<uint64_t>(
        FileSystem::CalculateSeekPoint(static_cast<int64_t>(mSeekPoint), mDataSize, offset, origin));
}

}  // namespace zv
