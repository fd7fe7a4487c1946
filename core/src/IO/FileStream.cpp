/*
 * Puts the stream interface on a C runtime file, opened at once or on first use. Open stores the
 * path and mode; with Deferring it checks that the file exists and leaves the opening to
 * CheckOpen, which the reading, writing and positioning methods call first. Close keeps path and
 * mode, so a deferred stream opens again at the next access, while others then throw.
 * mLastDirection remembers whether the last transfer read or wrote, so that the required
 * positioning call can be put between the two.
 */
#include "IO/FileStream.h"

#include "Base/Exception.h"
#include "IO/FileSystem.h"
#include "IO/FileSystemPlatform.h"

namespace zv {
namespace {

// The C runtime mode for the flags, or null when they make no sense.
// Append wins over Truncate; Write without Read always creates or empties
// the file unless Append is set.
const char* ModeText(const FileOpenMode& mode)
{
    const bool read = mode.TestFlag(FileOpenMode::Read);
    const bool write = mode.TestFlag(FileOpenMode::Write);
    const bool append = mode.TestFlag(FileOpenMode::Append);
    const bool truncate = mode.TestFlag(FileOpenMode::Truncate);
    if (read && write) {
        // "r+b" needs an existing file and keeps its contents, "w+b" empties or creates it, and
        // "a+b" writes at the end wherever the position is.
        return append ? "a+b" : truncate ? "w+b" : "r+b";
    }
    if (write) {
        return append ? "ab" : "wb";
    }
    if (read) {
        return append || truncate ? nullptr : "rb";
    }
    return nullptr;
}

}  // namespace

FileStream::~FileStream()
{
    Close();
}

RefPtr<FileStream> FileStream::Create(const char* filePath, FileOpenMode openMode)
{
    RefPtr<FileStream> stream = NewObject<FileStream>();
    stream->Open(filePath, openMode);
    return stream;
}

void FileStream::Open(const char* filePath, FileOpenMode openMode)
{
    ZV_ASSERT(filePath);
    if (filePath == nullptr) {
        ZV_THROW(ArgumentException("filePath is null"));
    }
    Close();
    mFilePath = PathName(filePath).CanonicalizePath();
    mOpenMode = openMode;
    // The mode is not checked here: a senseless set of flags comes to light at the first access.
    if (mOpenMode.TestFlag(FileOpenMode::Deferring)) {
        if (!FileSystem::ExistsFile(filePath)) {
            ZV_THROW(FileNotFoundException("%s", filePath));
        }
        return;
    }
    OpenInternal();
}

void FileStream::Close()
{
    if (mFile != nullptr) {
        std::fclose(mFile);
        mFile = nullptr;
    }
    mLastDirection = Direction::None;
}

void FileStream::OpenInternal()
{
    // Opening over a live handle would lose it without closing.
    if (mFile != nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    const char* mode = ModeText(mOpenMode);
    if (mode == nullptr) {
        ZV_THROW(ArgumentException());
    }
    mFile = detail::OpenCRuntimeFile(mFilePath.c_str(), mode);
    if (mFile == nullptr) {
        ZV_THROW(FileNotFoundException());
    }
}

void FileStream::CheckOpen()
{
    if (mFile != nullptr) {
        return;
    }
    if (mOpenMode.TestFlag(FileOpenMode::Deferring)) {
        OpenInternal();
        return;
    }
    ZV_THROW(InvalidOperationException());
}

int64_t FileStream::GetLength()
{
    CheckOpen();
    // A failed size query comes back as 0.
    return FileSystem::GetFileSize(mFile);
}

int64_t FileStream::GetPosition()
{
    CheckOpen();
    return detail::TellFile(mFile);
}

// The C runtime requires a positioning call between a write and a read
// that follows it, and the other way round; without one the bytes land at
// or come from the wrong place.
void FileStream::SwitchDirection(Direction direction)
{
    // After a Read, a Write seeks by 0 from the current position, which moves nothing but meets
    // the rule; two Reads in a row skip it.
    if (mLastDirection != Direction::None && mLastDirection != direction &&
        detail::SeekFile(mFile, 0, SEEK_CUR) != 0) {
        ZV_THROW(IOException());
    }
    mLastDirection = direction;
}

size_t FileStream::Read(void* buffer, size_t byteCount)
{
    CheckOpen();
    SwitchDirection(Direction::Reading);
    // A short count stands for the end of the file and for a read error alike.
    return std::fread(buffer, 1, byteCount, mFile);
}

void FileStream::Write(const void* data, size_t byteCount)
{
    CheckOpen();
    SwitchDirection(Direction::Writing);
    if (std::fwrite(data, 1, byteCount, mFile) < byteCount) {
        ZV_THROW(InvalidOperationException());
    }
}

void FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    CheckOpen();
    int cOrigin = SEEK_SET;
    if (origin == SeekOrigin::Current) {
        cOrigin = SEEK_CUR;
    } else if (origin == SeekOrigin::End) {
        cOrigin = SEEK_END;
    }
    if (detail::SeekFile(mFile, offset, cOrigin) != 0) {
        ZV_THROW(IOException());
    }
    // The seek was itself a positioning call, so either direction may follow.
    mLastDirection = Direction::None;
}

void FileStream::Flush()
{
    CheckOpen();
    std::fflush(mFile);
}

}  // namespace zv
