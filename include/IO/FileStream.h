#pragma once

#include "Base/RefPtr.h"
#include "IO/FileOpenMode.h"
#include "IO/PathName.h"
#include "IO/Stream.h"

#include <cstdio>

namespace zv {

// A stream over a file of the disk through the C runtime's buffered file
// functions. With Deferring, Open only checks that the file exists and the
// first operation that needs the file opens it, so that many assets can be
// registered cheaply. Not locked: one thread at a time.
class FileStream : public Stream
{
public:
    FileStream() = default;
    ~FileStream() override;

    // Opens (or defers) the file; the failures of Open propagate.
    static RefPtr<FileStream> Create(const char* filePath, FileOpenMode openMode);

    // zv::FileNotFoundException for a deferred file that does not exist
    // (naming the path) or a file the C runtime cannot open;
    // zv::ArgumentException for a mode without a valid flag combination.
    void Open(const char* filePath, FileOpenMode openMode);
    void Close();

    const PathName& GetFilePath() const { return mFilePath; }
    bool IsOpen() const { return mFile != nullptr; }

    // Both answer from the flags, without opening a deferred file.
    bool CanRead() const override { return mOpenMode.TestFlag(FileOpenMode::Read); }
    bool CanWrite() const override { return mOpenMode.TestFlag(FileOpenMode::Write); }
    // The size on disk: bytes still in the runtime's buffer count after
    // Flush.
    int64_t GetLength() override;
    int64_t GetPosition() override;
    size_t Read(void* buffer, size_t byteCount) override;
    // zv::InvalidOperationException when fewer bytes are written.
    void Write(const void* data, size_t byteCount) override;
    // A position beyond the end is allowed; one before the start, or any
    // the C runtime refuses, raises zv::IOException.
    void Seek(int64_t offset, SeekOrigin origin) override;
    void Flush() override;

private:
    enum class Direction
    {
        None,
        Reading,
        Writing,
    };

    void OpenInternal();
    void CheckOpen();
    void SwitchDirection(Direction direction);

    FILE* mFile = nullptr;
    PathName mFilePath;
    FileOpenMode mOpenMode;
    Direction mLastDirection = Direction::None;
};

}  // namespace zv
