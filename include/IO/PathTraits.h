#pragma once

#include "Base/Common.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

namespace zv {

// Text-level path functions on NUL-terminated character arrays, each in a
// narrow and a wide form. Paths follow Windows conventions: backslash and
// '/' both separate, ':' ends a drive, and names compare without case. A
// length of -1 means up to the terminator. Narrow text is in the system
// code page and is scanned character by character, so the trail byte of a
// double-byte character is never taken for a separator or case-folded.
class PathTraits
{
public:
    // Path buffers hold this many characters plus the terminator.
    static constexpr int MaxPath = 260;

    // The separator written when parts are joined and in canonical form:
    // backslash on Windows, '/' on Linux, whose file functions need it.
    static const char DirectorySeparatorChar;
    static const WChar WideDirectorySeparatorChar;

    static bool IsSeparatorChar(char ch) { return ch == '\\' || ch == '/'; }
    static bool IsSeparatorChar(WChar ch) { return ch == '\\' || ch == '/'; }
    static bool IsVolumeSeparatorChar(char ch) { return ch == ':'; }
    static bool IsVolumeSeparatorChar(WChar ch) { return ch == ':'; }

    // A leading '/' or a ':' within the length; a leading backslash alone
    // is not absolute. zv::ArgumentException for a null path.
    static bool IsAbsolutePath(const char* path, int length = -1);
    static bool IsAbsolutePath(const WChar* path, int length = -1);
    // 'C:', 'C:\', 'C:/'.
    static bool IsRootPath(const char* path);
    static bool IsRootPath(const WChar* path);
    static bool EndWithSeparator(const char* path, int length = -1);
    static bool EndWithSeparator(const WChar* path, int length = -1);

    // The prefix before the last separator, keeping that separator after a
    // root ('C:\'); a root without separator is its own directory; else
    // empty. zv::ArgumentException for a null path.
    static GenericStringRef<char> GetDirectoryPath(const char* path);
    static GenericStringRef<WChar> GetDirectoryPath(const WChar* path);
    // The text after the last backslash, '/' or ':'.
    static const char* GetFileName(const char* path);
    static const WChar* GetFileName(const WChar* path);
    // The file name up to its last '.', into MaxPath + 1 characters.
    static void GetFileNameWithoutExtension(const char* path, char* outPath);
    static void GetFileNameWithoutExtension(const WChar* path, WChar* outPath);
    // The extension with its dot, into MaxPath + 1 characters; empty when
    // the file name has no '.' or ends with one.
    static void GetExtension(const char* path, char* outExt);
    static void GetExtension(const WChar* path, WChar* outExt);
    static void GetExtension(const char* path, bool withDot, GenericStringRef<char>* outExt);
    static void GetExtension(const WChar* path, bool withDot, GenericStringRef<WChar>* outExt);

    // Joins by the combination rule: an absolute second part replaces the
    // first; otherwise a separator goes between them unless the first is
    // empty or ends with one. 0 on success; 1 for a null argument or when
    // the result and its terminator do not fit outLength characters.
    static int Combine(const char* path1, int length1, const char* path2, int length2, char* outPath, int outLength);
    static int Combine(const WChar* path1, int length1, const WChar* path2, int length2, WChar* outPath,
                       int outLength);

    // The canonical form into MaxPath + 1 characters: absolute, without
    // '.', '..' and doubled separators, with DirectorySeparatorChar. A
    // relative path is taken under currentDirectory, or under the process's
    // current directory when that is null. zv::OutOfRangeException when
    // the result would not fit.
    static void CanonicalizePath(const char* path, char* outPath, const char* currentDirectory = nullptr);
    static void CanonicalizePath(const WChar* path, WChar* outPath, const WChar* currentDirectory = nullptr);

    // Every '/' becomes DirectorySeparatorChar, in place.
    static void NormalizeSeparator(char* text);
    static void NormalizeSeparator(WChar* text);

    // Compares the canonical forms, ignoring case and the kind of separator.
    static int Compare(const char* path1, const char* path2);
    static int Compare(const WChar* path1, const WChar* path2);
    // The same for paths that are already canonical; the object cache keys
    // compare this way, having canonicalised once.
    static int CompareCanonical(const char* path1, const char* path2);
    static int CompareCanonical(const WChar* path1, const WChar* path2);
    static bool Equals(const char* path1, const char* path2) { return Compare(path1, path2) == 0; }
    static bool Equals(const WChar* path1, const WChar* path2) { return Compare(path1, path2) == 0; }

    // The path of to relative to from, both absolute, written with '/':
    // 'b/c', '../..', '.', or to itself when nothing is shared.
    static GenericString<char> GetRelativePath(const char* from, int fromLength, const char* to, int toLength,
                                               CaseSensitivity cs);
    static GenericString<WChar> GetRelativePath(const WChar* from, int fromLength, const WChar* to, int toLength,
                                                CaseSensitivity cs);
};

}  // namespace zv
