#pragma once

#include "Base/Common.h"
#include "IO/SpecialFolder.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"

#include <cstdint>
#include <string>

// windows.h maps GetCurrentDirectory to its A/W forms by macro; the aliases
// below keep the call working in files that include it later.
#undef GetCurrentDirectory

namespace zv {

// A file path value. The text is kept exactly as given; the operations
// combine, canonicalise, compare (ignoring case and the kind of separator)
// and take paths apart through PathTraits. Text of the other character
// type is converted through the system code page. Copies share the text.
template <typename TChar>
class GenericPathName
{
public:
    using StringType = GenericString<TChar>;

    GenericPathName() = default;
    GenericPathName(const GenericPathName& path) = default;
    GenericPathName(const GenericString<char>& path) { AssignText(path); }
    GenericPathName(const GenericString<WChar>& path) { AssignText(path); }
    GenericPathName(const GenericStringRef<char>& path) { AssignText(GenericString<char>(path)); }
    GenericPathName(const GenericStringRef<WChar>& path) { AssignText(GenericString<WChar>(path)); }
    GenericPathName(const char* path) { AssignText(GenericString<char>(path)); }
    GenericPathName(const WChar* path) { AssignText(GenericString<WChar>(path)); }
    // The combination rule: an absolute relative part replaces the base.
    GenericPathName(const GenericPathName& basePath, const GenericPathName& relativePath);
    GenericPathName(const GenericPathName& basePath, const StringType& relativePath);
    GenericPathName(const GenericPathName& basePath, const GenericStringRef<TChar>& relativePath);
    GenericPathName(const GenericPathName& basePath, const TChar* relativePath);

    GenericPathName& operator=(const GenericPathName& path) = default;
    GenericPathName& operator=(const StringType& path);
    GenericPathName& operator=(const TChar* path);
    // length -1: the whole text.
    void Assign(const TChar* path, int length = -1);
    void AssignUnderBasePath(const GenericPathName& basePath, const GenericStringRef<TChar>& relativePath);
    void Append(const GenericPathName& relativePath);
    void Append(const TChar* relativePath);

    const TChar* c_str() const { return mPath.c_str(); }
    const TChar* GetCStr() const { return mPath.c_str(); }
    const StringType& GetString() const { return mPath; }
    int GetLength() const { return mPath.GetLength(); }
    bool IsEmpty() const { return mPath.IsEmpty(); }
    bool IsAbsolute() const;
    bool IsRoot() const;
    bool ExistsFile() const;
    bool ExistsDirectory() const;
    bool IsDirectory() const { return ExistsDirectory(); }
    // False also when the joined path does not fit a path buffer.
    bool ExistsFileInDirectory(const GenericStringRef<TChar>& relativePath) const;

    StringType GetFileName() const;
    GenericPathName GetFileNameWithoutExtension() const;
    GenericStringRef<TChar> GetExtension(bool withDot = true) const;
    // Whether the text ends with extension, ignoring case.
    bool CheckExt(const TChar* extension) const;
    GenericPathName GetWithoutExtension() const;
    // extension null or empty only removes the old one; a missing dot is
    // added.
    GenericPathName ChangeExtension(const TChar* extension) const;
    GenericPathName GetParent() const;
    GenericPathName GetWithEndSeparator() const;
    GenericPathName CanonicalizePath() const;
    // Both must be absolute.
    GenericPathName MakeRelative(const GenericPathName& target) const;

    bool Equals(const GenericPathName& path) const;
    bool Equals(const StringType& path) const;
    bool Equals(const TChar* path) const;
    bool operator==(const GenericPathName& path) const { return Equals(path); }
    bool operator==(const StringType& path) const { return Equals(path); }
    bool operator==(const TChar* path) const { return Equals(path); }
    bool operator!=(const GenericPathName& path) const { return !Equals(path); }
    // The order of every map keyed by path.
    bool operator<(const GenericPathName& path) const;

    GenericString<char> ToString() const;
    std::string ToStdString() const;

    static GenericPathName GetCurrentDirectory();
    static GenericPathName GetCurrentDirectoryA() { return GetCurrentDirectory(); }
    static GenericPathName GetCurrentDirectoryW() { return GetCurrentDirectory(); }
    static GenericPathName GetExecutablePath();
    // The folder's path with childDir (relative) appended; a missing folder
    // gives the empty path for option 0 and is created otherwise.
    static GenericPathName GetSpecialFolderPath(SpecialFolder folder, const TChar* childDir = nullptr,
                                                SpecialFolderOption option = 0);
    // The first free 'directory\<prefix><time><n><extension>' for n = 1, 2,
    // ..., with time the calendar time in seconds. Prefix and extension may
    // be null; the extension is appended as given.
    static GenericPathName GetUniqueFilePathInDirectory(const GenericPathName& directory, const TChar* filePrefix,
                                                        const TChar* extension);
    static GenericPathName GetUniqueFilePathInDirectory(const GenericPathName& directory, const TChar* filePrefix,
                                                        const TChar* extension, uint64_t time);
    static StringType GetUniqueFileNameInDirectory(const GenericPathName& directory, const TChar* filePrefix,
                                                   const TChar* extension);

private:
    void AssignText(const GenericString<char>& text);
    void AssignText(const GenericString<WChar>& text);
    void Combine(const TChar* basePath, int baseLength, const TChar* relativePath, int relativeLength);

    StringType mPath;
};

using PathName = GenericPathName<char>;
using PathNameW = GenericPathName<WChar>;

extern template class GenericPathName<char>;
extern template class GenericPathName<WChar>;

}  // namespace zv
