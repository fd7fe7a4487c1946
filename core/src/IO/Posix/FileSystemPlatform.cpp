/*
 * Carries out file system operations with POSIX calls while reporting failures as Windows error
 * codes. Paths pass through ToPosixPath before they reach the system, and the wide overloads
 * convert to narrow text and share the narrow code. Where a function takes an error pointer, Fail
 * translates errno into it, so Fail has to run before another call can change errno.
 * ThrowSystemError later takes such a stored code, not an errno value.
 */
#include "IO/FileSystemPlatform.h"

#include "Base/Posix/SystemError.h"
#include "IO/FileAttribute.h"
#include "IO/FileSystem.h"
#include "IO/PathConversion.h"
#include "IO/Posix/PosixPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::detail {
namespace {

// Every failure is kept as its Windows code, as the Windows side keeps it.
bool Fail(uint32_t* error)
{
    if (error != nullptr) {
        *error = WindowsErrorFromErrno(errno);
    }
    return false;
}

// Copies from the current offsets until read reports the end. On false, errno still holds the
// cause for the caller's Fail.
bool CopyBytes(int source, int dest)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(source, buffer, sizeof(buffer));
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may accept less than it is given: if 4096 of 65536 bytes go out, the next call
        // starts at offset 4096 with 61440 left.
        for (ssize_t written = 0; written < count;) {
            const ssize_t n = write(dest, buffer + written, static_cast<size_t>(count - written));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            written += n;
        }
    }
}

// The narrow text lives only until the function returns, so the function must not keep the
// pointer.
template <typename TFunction>
auto WithNarrow(const WChar* path, TFunction function)
{
    const std::string narrow = ToPosixPath(path);
    return function(narrow.c_str());
}

}  // namespace

// The size counts the terminator and must be at least 1, since a failure stores an empty string.
bool ReadCurrentDirectory(char* out, int size)
{
    if (getcwd(out, static_cast<size_t>(size)) == nullptr) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool ReadCurrentDirectory(WChar* out, int size)
{
    char narrow[PATH_MAX];
    WideString wide;
    // Equal sizes are refused to leave room for the terminator: a buffer of 10 takes at most 9
    // characters.
    if (!ReadCurrentDirectory(narrow, PATH_MAX) || !SystemToWide(narrow, std::strlen(narrow), wide) ||
        static_cast<int>(wide.size()) >= size) {
        out[0] = 0;
        return false;
    }
    wide.copy(out, wide.size());
    // The copy above does not write a terminator.
    out[wide.size()] = 0;
    return true;
}

bool ReadExecutablePath(char* out, int size)
{
    const ssize_t length = readlink("/proc/self/exe", out, static_cast<size_t>(size));
    // readlink neither terminates its result nor reports truncation, so a full buffer counts as
    // too small. With a size of 16, a length of 15 is accepted and the terminator goes into
    // out[15].
    if (length < 0 || length >= size) {
        out[0] = '\0';
        return false;
    }
    out[length] = '\0';
    return true;
}

bool ReadExecutablePath(WChar* out, int size)
{
    char narrow[PATH_MAX];
    WideString wide;
    if (!ReadExecutablePath(narrow, PATH_MAX) || !SystemToWide(narrow, std::strlen(narrow), wide) ||
        static_cast<int>(wide.size()) >= size) {
        out[0] = 0;
        return false;
    }
    wide.copy(out, wide.size());
    out[wide.size()] = 0;
    return true;
}

// The status is written only once the path has been found; on failure it is left untouched.
bool GetFileStatus(const char* path, FileStatus* status, uint32_t* error)
{
    const std::string posixPath = ToPosixPath(path);
    path = posixPath.c_str();
    struct stat linkInfo {};
    if (path[0] == '\0') {
        errno = ENOENT;
        return Fail(error);
    }
    // lstat comes first because stat alone would follow a link and hide that it is one.
    if (lstat(path, &linkInfo) != 0) {
        return Fail(error);
    }
    // A link reports what it points to, as a Windows junction does; a
    // dangling one reports itself.
    struct stat info = linkInfo;
    if (S_ISLNK(linkInfo.st_mode) && stat(path, &info) != 0) {
        // The failed stat leaves its buffer unspecified, so the link's own data is put back.
        info = linkInfo;
    }
    status->isLink = S_ISLNK(linkInfo.st_mode);
    status->attributes = FileAttribute::Normal;
    if (S_ISDIR(info.st_mode)) {
        status->attributes |= FileAttribute::Directory;
    }
    // Only the owner's bit decides: mode 0444 is read-only, 0644 is not.
    if ((info.st_mode & S_IWUSR) == 0) {
        status->attributes |= FileAttribute::ReadOnly;
    }
    const char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    // Hidden means a leading dot in the last path component, as in "/home/.cache"; "." and ".."
    // are directory references, not hidden names.
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
        status->attributes |= FileAttribute::Hidden;
    }
    return true;
}

bool GetFileStatus(const WChar* path, FileStatus* status, uint32_t* error)
{
    return WithNarrow(path, [&](const char* narrow) { return GetFileStatus(narrow, status, error); });
}

// Only the read-only flag has a POSIX counterpart (the owner's write
// permission); a hidden file is one whose name starts with a dot.
bool ChangeFileAttributes(const char* path, int32_t attributes, uint32_t* error)
{
    const std::string posixPath = ToPosixPath(path);
    path = posixPath.c_str();
    struct stat info {};
    if (stat(path, &info) != 0) {
        return Fail(error);
    }
    // Drops the file type bits, which chmod does not take, and keeps the permissions with the
    // set-id and sticky bits.
    mode_t mode = info.st_mode & 07777;
    if ((attributes & FileAttribute::ReadOnly) != 0) {
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    } else {
        // Gives write permission back to the owner alone: 0664 made read-only becomes 0444, and
        // clearing the flag then gives 0644.
        mode |= S_IWUSR;
    }
    if (chmod(path, mode) != 0) {
        return Fail(error);
    }
    return true;
}

bool ChangeFileAttributes(const WChar* path, int32_t attributes, uint32_t* error)
{
    return WithNarrow(path, [&](const char* narrow) { return ChangeFileAttributes(narrow, attributes, error); });
}

bool CopyFileEntry(const char* sourcePath, const char* destPath, bool failIfExists, uint32_t* error)
{
    const std::string posixSource = ToPosixPath(sourcePath);
    const std::string posixDest = ToPosixPath(destPath);
    sourcePath = posixSource.c_str();
    destPath = posixDest.c_str();
    const int source = open(sourcePath, O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return Fail(error);
    }
    struct stat info {};
    // Opening a directory for reading succeeds, so it has to be refused here. If fstat itself
    // fails, the zeroed info is no directory and errno stays as fstat set it.
    if (fstat(source, &info) != 0 || S_ISDIR(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
        }
        // Runs before close, which could overwrite errno.
        Fail(error);
        close(source);
        return false;
    }
    // With O_CREAT, O_EXCL makes open fail if the destination exists; otherwise O_TRUNC empties an
    // existing file.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
    // The source's permissions, reduced by the umask, apply only to a newly created file.
    const int dest = open(destPath, flags, info.st_mode & 0777);
    if (dest < 0) {
        Fail(error);
        close(source);
        return false;
    }
    const bool copied = CopyBytes(source, dest);
    if (!copied) {
        Fail(error);
    }
    close(source);
    // A delayed write error may surface only at close, so its result counts. After a failed copy
    // the first error is kept, but the descriptor is closed all the same.
    if (close(dest) != 0 && copied) {
        return Fail(error);
    }
    return copied;
}

bool CopyFileEntry(const WChar* sourcePath, const WChar* destPath, bool failIfExists, uint32_t* error)
{
    const std::string source = ToPosixPath(sourcePath);
    const std::string dest = ToPosixPath(destPath);
    return CopyFileEntry(source.c_str(), dest.c_str(), failIfExists, error);
}

bool DeleteFileEntry(const char* path, uint32_t* error)
{
    const std::string posixPath = ToPosixPath(path);
    path = posixPath.c_str();
    struct stat info {};
    // lstat does not follow links, so a link to a directory is still deleted as an entry. If lstat
    // fails, unlink below fails in turn and supplies the error.
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return Fail(error);
    }
    return unlink(path) == 0 || Fail(error);
}

bool DeleteFileEntry(const WChar* path, uint32_t* error)
{
    return WithNarrow(path, [&](const char* narrow) { return DeleteFileEntry(narrow, error); });
}

bool CreateSingleDirectory(const char* path)
{
    const std::string posixPath = ToPosixPath(path);
    path = posixPath.c_str();
    // Creates one level only: a missing parent or an existing entry gives false. The umask reduces
    // the mode.
    return mkdir(path, 0777) == 0;
}

bool CreateSingleDirectory(const WChar* path)
{
    return WithNarrow(path, [](const char* narrow) { return CreateSingleDirectory(narrow); });
}

bool RemoveDirectoryEntry(const char* path, uint32_t* error)
{
    const std::string posixPath = ToPosixPath(path);
    path = posixPath.c_str();
    // rmdir removes only an empty directory, and refuses a link to one.
    return rmdir(path) == 0 || Fail(error);
}

bool RemoveDirectoryEntry(const WChar* path, uint32_t* error)
{
    return WithNarrow(path, [&](const char* narrow) { return RemoveDirectoryEntry(narrow, error); });
}

bool RemoveLink(const char* path, uint32_t* error)
{
    const std::string posixPath = ToPosixPath(path);
    path = posixPath.c_str();
    // Removes the link and leaves its target alone. Nothing checks for a link here, so a plain
    // file would be removed too.
    return unlink(path) == 0 || Fail(error);
}

bool RemoveLink(const WChar* path, uint32_t* error)
{
    return WithNarrow(path, [&](const char* narrow) { return RemoveLink(narrow, error); });
}

FILE* OpenCRuntimeFile(const char* path, const char* mode)
{
    const std::string posixPath = ToPosixPath(path);
    path = posixPath.c_str();
    // Returns null on failure, with no Windows code stored.
    return std::fopen(path, mode);
}

FILE* OpenCRuntimeFile(const WChar* path, const char* mode)
{
    return WithNarrow(path, [mode](const char* narrow) { return std::fopen(narrow, mode); });
}

// Asks the descriptor, so bytes still in the stream's write buffer are not included. Returns -1 on
// failure.
int64_t GetOpenFileSize(FILE* file)
{
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

int64_t TellFile(FILE* file)
{
    return static_cast<int64_t>(ftello(file));
}

int SeekFile(FILE* file, int64_t offset, int origin)
{
    // Returns 0 on success, unlike TellFile, which returns the offset or -1.
    return fseeko(file, static_cast<off_t>(offset), origin);
}

void ThrowSystemError(uint32_t error, const char* path)
{
    FileSystem::MapWin32Error(error, path);
}

void ThrowSystemError(uint32_t error, const WChar* path)
{
    FileSystem::MapWin32Error(error, path);
}

}  // namespace zv::detail
