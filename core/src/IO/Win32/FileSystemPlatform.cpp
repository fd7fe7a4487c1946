/*
 * Carries out the file system operations on Windows: attributes, copying, deleting, directories,
 * links, and C runtime files with 64-bit positions. For most operations the wide overload does the
 * work and the narrow one converts its path and forwards to it. A failing operation returns false
 * and stores the system error code if the caller passed a place for it; that code can later be
 * handed to ThrowSystemError.
 */
#include "IO/FileSystemPlatform.h"

#include "IO/FileAttribute.h"
#include "IO/FileSystem.h"
#include "IO/PathConversion.h"
#include "Text/StringTraits.h"

#include <cstring>
#include <string>

#include <sys/stat.h>
#include <windows.h>

namespace zv::detail {
namespace {

// Narrow paths are in the ANSI code page and go to the wide calls once
// converted; text the code page cannot hold fails like a bad name.
bool Widen(const char* path, WideString& wide, uint32_t* error)
{
    // A null path fails in the same way as one that cannot be converted.
    if (path != nullptr && SystemToWide(path, std::strlen(path), wide)) {
        return true;
    }
    if (error != nullptr) {
        *error = ERROR_NO_UNICODE_TRANSLATION;
    }
    return false;
}

// Must run directly after the failed call, before another system call can replace the last error.
// It returns false so that callers can write "call != 0 || Fail(error)".
bool Fail(uint32_t* error)
{
    if (error != nullptr) {
        *error = ::GetLastError();
    }
    return false;
}

// Runs the function on the widened path. The wide text lives only until this returns, so the
// function must not keep the pointer. If widening fails, the function is not run and the error
// from Widen stands.
template <typename TFunction>
bool WithWide(const char* path, uint32_t* error, TFunction function)
{
    WideString wide;
    return Widen(path, wide, error) && function(wide.c_str());
}

}  // namespace

bool ReadCurrentDirectory(char* out, int size)
{
    const DWORD length = ::GetCurrentDirectoryA(static_cast<DWORD>(size), out);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, terminator included. With a size of 260, a path of 259 characters returns 259 and
    // fits, while one of 260 returns 261 and is refused.
    if (length == 0 || length >= static_cast<DWORD>(size)) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool ReadCurrentDirectory(WChar* out, int size)
{
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(size), out);
    // The size counts characters, not bytes, and the result is tested as in the narrow overload.
    if (length == 0 || length >= static_cast<DWORD>(size)) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool ReadExecutablePath(char* out, int size)
{
    const DWORD length = ::GetModuleFileNameA(nullptr, out, static_cast<DWORD>(size));
    // Unlike the current directory call, this one cuts a long path and returns the buffer size, so
    // a length equal to the size means a truncated path.
    if (length == 0 || length >= static_cast<DWORD>(size)) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool ReadExecutablePath(WChar* out, int size)
{
    const DWORD length = ::GetModuleFileNameW(nullptr, out, static_cast<DWORD>(size));
    // A truncated path is dropped entirely, so the caller sees either the full path or an empty
    // one.
    if (length == 0 || length >= static_cast<DWORD>(size)) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool GetFileStatus(const WChar* path, FileStatus* status, uint32_t* error)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Fail(error);
    }
    // Normal is the starting value and stays in place when other flags are added.
    status->attributes = FileAttribute::Normal;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        status->attributes |= FileAttribute::Directory;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        status->attributes |= FileAttribute::ReadOnly;
    }
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0) {
        status->attributes |= FileAttribute::Hidden;
    }
    // The flag is set for any reparse point, which covers junctions and symbolic links.
    status->isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return true;
}

bool GetFileStatus(const char* path, FileStatus* status, uint32_t* error)
{
    return WithWide(path, error, [&](const WChar* wide) { return GetFileStatus(wide, status, error); });
}

bool ChangeFileAttributes(const WChar* path, int32_t attributes, uint32_t* error)
{
    DWORD word = 0;
    if ((attributes & FileAttribute::Directory) != 0) {
        word |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if ((attributes & FileAttribute::ReadOnly) != 0) {
        word |= FILE_ATTRIBUTE_READONLY;
    }
    if ((attributes & FileAttribute::Hidden) != 0) {
        word |= FILE_ATTRIBUTE_HIDDEN;
    }
    // The system call replaces the whole attribute set, so attributes other than the three
    // translated above are not kept. An empty set has to be passed as FILE_ATTRIBUTE_NORMAL.
    return ::SetFileAttributesW(path, word != 0 ? word : FILE_ATTRIBUTE_NORMAL) != 0 || Fail(error);
}

bool ChangeFileAttributes(const char* path, int32_t attributes, uint32_t* error)
{
    return WithWide(path, error, [&](const WChar* wide) { return ChangeFileAttributes(wide, attributes, error); });
}

bool CopyFileEntry(const WChar* sourcePath, const WChar* destPath, bool failIfExists, uint32_t* error)
{
    return ::CopyFileW(sourcePath, destPath, failIfExists ? TRUE : FALSE) != 0 || Fail(error);
}

bool CopyFileEntry(const char* sourcePath, const char* destPath, bool failIfExists, uint32_t* error)
{
    WideString source;
    WideString dest;
    // Both paths are converted before the copy starts, so a bad destination name fails with
    // nothing written.
    return Widen(sourcePath, source, error) && Widen(destPath, dest, error) &&
           CopyFileEntry(source.c_str(), dest.c_str(), failIfExists, error);
}

bool DeleteFileEntry(const WChar* path, uint32_t* error)
{
    return ::DeleteFileW(path) != 0 || Fail(error);
}

bool DeleteFileEntry(const char* path, uint32_t* error)
{
    return WithWide(path, error, [&](const WChar* wide) { return DeleteFileEntry(wide, error); });
}

bool CreateSingleDirectory(const WChar* path)
{
    return ::CreateDirectoryW(path, nullptr) != 0;
}

bool CreateSingleDirectory(const char* path)
{
    // No error code is reported here, hence the null; Widen and Fail both accept it.
    return WithWide(path, nullptr, [](const WChar* wide) { return CreateSingleDirectory(wide); });
}

bool RemoveDirectoryEntry(const WChar* path, uint32_t* error)
{
    return ::RemoveDirectoryW(path) != 0 || Fail(error);
}

bool RemoveDirectoryEntry(const char* path, uint32_t* error)
{
    return WithWide(path, error, [&](const WChar* wide) { return RemoveDirectoryEntry(wide, error); });
}

// A junction or directory symbolic link goes with RemoveDirectory, a file
// link with DeleteFile; neither touches the target.
bool RemoveLink(const WChar* path, uint32_t* error)
{
    // For a link these are the attributes of the link itself, so the directory bit tells which
    // kind of link it is.
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Fail(error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return RemoveDirectoryEntry(path, error);
    }
    return DeleteFileEntry(path, error);
}

bool RemoveLink(const char* path, uint32_t* error)
{
    return WithWide(path, error, [&](const WChar* wide) { return RemoveLink(wide, error); });
}

FILE* OpenCRuntimeFile(const char* path, const char* mode)
{
    // The narrow path goes to the C runtime as it is, without the widening used by the other
    // narrow overloads.
    return std::fopen(path, mode);
}

FILE* OpenCRuntimeFile(const WChar* path, const char* mode)
{
    // At most seven characters are copied into the zeroed array, so the last element remains the
    // terminator. The plain cast is enough for the ASCII letters of a mode.
    WChar wideMode[8] = {};
    for (int i = 0; i < 7 && mode[i] != '\0'; ++i) {
        wideMode[i] = static_cast<WChar>(mode[i]);
    }
    return ::_wfopen(path, wideMode);
}

int64_t GetOpenFileSize(FILE* file)
{
    // The size comes from the open descriptor, so the stream position does not move.
    struct _stati64 info {};
    if (::_fstati64(::_fileno(file), &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

int64_t TellFile(FILE* file)
{
    // The 64-bit variants are needed because long has 32 bits on Windows, which would limit
    // positions to 2 GB.
    return ::_ftelli64(file);
}

int SeekFile(FILE* file, int64_t offset, int origin)
{
    return ::_fseeki64(file, offset, origin);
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
