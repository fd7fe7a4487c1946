#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Common.h"
#include "IO/FileAttribute.h"
#include "IO/SeekOrigin.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

#include <cstdint>
#include <cstdio>

// windows.h maps CreateDirectory to its A/W forms by macro; the aliases
// below keep the call working in files that include it later.
#undef CreateDirectory

namespace zv {

class Encoding;

// Static functions over the file system. Paths are narrow text in the
// system code page or wide UTF-16 text. Every failure of a system call is
// raised through one mapping (MapWin32Error), so the same cause gives the
// same exception and message everywhere.
class FileSystem
{
public:
    // False for an empty path or a directory. zv::OutOfRangeException for a
    // path of MaxPath characters or more.
    static bool ExistsFile(const GenericStringRef<char>& path);
    static bool ExistsFile(const GenericStringRef<WChar>& path);
    static bool ExistsFile(const char* path) { return ExistsFile(GenericStringRef<char>(path)); }
    static bool ExistsFile(const WChar* path) { return ExistsFile(GenericStringRef<WChar>(path)); }
    static bool ExistsDirectory(const char* path);
    static bool ExistsDirectory(const WChar* path);

    // zv::FileNotFoundException naming the path when it cannot be read.
    static FileAttribute GetAttribute(const char* path);
    static FileAttribute GetAttribute(const WChar* path);
    static void SetAttribute(const char* path, FileAttribute attribute);
    static void SetAttribute(const WChar* path, FileAttribute attribute);

    // Without overwrite an existing destination raises zv::IOException.
    static void Copy(const char* sourcePath, const char* destPath, bool overwrite);
    static void Copy(const WChar* sourcePath, const WChar* destPath, bool overwrite);
    static void Delete(const char* path);
    static void Delete(const WChar* path);

    static int64_t GetFileSize(const char* path);
    // From the status of the file's descriptor; 0 when it cannot be read.
    static int64_t GetFileSize(FILE* file);

    static ByteBuffer ReadAllBytes(const char* path);
    static ByteBuffer ReadAllBytes(const WChar* path);
    // Decodes from encoding, UTF-8 when it is null.
    static GenericString<char> ReadAllText(const char* path, const Encoding* encoding = nullptr);
    static void WriteAllBytes(const char* path, const void* data, size_t size);
    static void WriteAllText(const char* path, const GenericString<char>& text, const Encoding* encoding = nullptr);

    // Creates the directory and every missing parent; an existing directory
    // is left alone.
    static void CreateDirectory(const char* path);
    static void CreateDirectory(const WChar* path);
    static void CreateDirectoryA(const char* path) { CreateDirectory(path); }
    static void CreateDirectoryA(const WChar* path) { CreateDirectory(path); }
    static void CreateDirectoryW(const char* path) { CreateDirectory(path); }
    static void CreateDirectoryW(const WChar* path) { CreateDirectory(path); }
    // With recursive set, removes everything inside first. A link inside
    // (a junction or symbolic link) is removed itself; what it points to
    // is never entered.
    static void DeleteDirectory(const char* path, bool recursive);
    static void DeleteDirectory(const WChar* path, bool recursive);
    static void CopyDirectory(const char* sourcePath, const char* destPath, bool overwrite, bool recursive);
    static void CopyDirectory(const WChar* sourcePath, const WChar* destPath, bool overwrite, bool recursive);

    // Raises the engine exception for a Windows error code about a path.
    // The Linux side translates errno into these codes first.
    [[noreturn]] static void MapWin32Error(uint32_t errorCode, const char* path);
    [[noreturn]] static void MapWin32Error(uint32_t errorCode, const WChar* path);

    // The position a seek reaches from current in a stream of length bytes,
    // clamped to [0, length]. Origins other than Current and End count from
    // the beginning.
    static int64_t CalculateSeekPoint(int64_t current, int64_t length, int64_t offset, SeekOrigin origin);

    static CaseSensitivity GetFileSystemCaseSensitivity() { return CaseSensitivity::CaseInsensitive; }
};

}  // namespace zv
