#pragma once

#include "Base/Common.h"

#include <cstdint>
#include <cstdio>

// The operating-system calls under the path and file-system functions, each
// for narrow (system code page) and wide (UTF-16) paths. Windows takes
// them to its wide API, Linux to POSIX with paths in the system code page. A failing call
// returns false and its system error code; ThrowSystemError turns such a
// code into the engine exception for the path.
namespace zv::detail {

// FileAttribute bits, plus whether the entry itself is a link (a junction
// or symbolic link), whose Directory bit describes its target.
struct FileStatus
{
    int32_t attributes = 0;
    bool isLink = false;
};

// The process's current directory into size characters; false when it
// does not fit.
bool ReadCurrentDirectory(char* out, int size);
bool ReadCurrentDirectory(WChar* out, int size);
bool ReadExecutablePath(char* out, int size);
bool ReadExecutablePath(WChar* out, int size);

bool GetFileStatus(const char* path, FileStatus* status, uint32_t* error);
bool GetFileStatus(const WChar* path, FileStatus* status, uint32_t* error);
bool ChangeFileAttributes(const char* path, int32_t attributes, uint32_t* error);
bool ChangeFileAttributes(const WChar* path, int32_t attributes, uint32_t* error);
bool CopyFileEntry(const char* sourcePath, const char* destPath, bool failIfExists, uint32_t* error);
bool CopyFileEntry(const WChar* sourcePath, const WChar* destPath, bool failIfExists, uint32_t* error);
bool DeleteFileEntry(const char* path, uint32_t* error);
bool DeleteFileEntry(const WChar* path, uint32_t* error);
// One directory, with default security; raises nothing.
bool CreateSingleDirectory(const char* path);
bool CreateSingleDirectory(const WChar* path);
bool RemoveDirectoryEntry(const char* path, uint32_t* error);
bool RemoveDirectoryEntry(const WChar* path, uint32_t* error);
// Removes a link itself, never what it points to.
bool RemoveLink(const char* path, uint32_t* error);
bool RemoveLink(const WChar* path, uint32_t* error);

// The C runtime's buffered file for a path; the mode is narrow either way.
FILE* OpenCRuntimeFile(const char* path, const char* mode);
FILE* OpenCRuntimeFile(const WChar* path, const char* mode);
// Size of an open file from its descriptor's status; -1 when unknown.
int64_t GetOpenFileSize(FILE* file);
int64_t TellFile(FILE* file);
int SeekFile(FILE* file, int64_t offset, int origin);

[[noreturn]] void ThrowSystemError(uint32_t error, const char* path);
[[noreturn]] void ThrowSystemError(uint32_t error, const WChar* path);

}  // namespace zv::detail
