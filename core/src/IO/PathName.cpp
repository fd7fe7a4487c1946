/*
 * Holds one path string and offers path operations on it, handing most of the work to the
 * PathTraits text functions or to FileSystem and wrapping the outcome in a new path. Joining goes
 * through Combine, which the two-part constructors, Append and AssignUnderBasePath share.
 * Operations that receive their text in a stack buffer are bound by a fixed maximum length,
 * whereas joining and changing an extension work on growing strings. Existence tests, special
 * folders and unique names consult the file system.
 */
#include "IO/PathName.h"

#include "Base/Assert.h"
#include "Base/Environment.h"
#include "Base/Exception.h"
#include "IO/FileSystem.h"
#include "IO/FileSystemPlatform.h"
#include "IO/PathConversion.h"
#include "IO/PathTraits.h"
#include "Text/StringTraits.h"

#include <ctime>
#include <string>
#include <type_traits>

namespace zv {
namespace {

template <typename TChar>
using Text = std::basic_string<TChar>;

template <typename TChar>
TChar NativeSeparator()
{
    if constexpr (std::is_same_v<TChar, char>) {
        return PathTraits::DirectorySeparatorChar;
    } else {
        return PathTraits::WideDirectorySeparatorChar;
    }
}

// std::to_string yields only ASCII digits, so widening each one by itself gives correct text for
// either character type.
template <typename TChar>
Text<TChar> DecimalText(uint64_t value)
{
    const std::string digits = std::to_string(value);
    return Text<TChar>(digits.begin(), digits.end());
}

// Index of the last '.' of the text when no separator (or ':', when asked)
// follows it, else -1. Double-byte characters are stepped over whole.
template <typename TChar>
int LastExtensionDot(const TChar* text, int length, bool colonStops)
{
    // A separator clears the dot, so a dot in a folder name does not count: 'a.b/c' gives -1,
    // while 'a.b/c.d' gives 5.
    int dot = -1;
    for (int i = 0; i < length;) {
        // A two-byte character cut off by the length counts as one byte, so the index never steps
        // past the end.
        const int step = i + detail::CharLength(text + i) <= length ? detail::CharLength(text + i) : 1;
        if (step == 1) {
            if (text[i] == '.') {
                dot = i;
            } else if (PathTraits::IsSeparatorChar(text[i]) || (colonStops && text[i] == ':')) {
                dot = -1;
            }
        }
        i += step;
    }
    return dot;
}

}  // namespace

template <typename TChar>
void GenericPathName<TChar>::AssignText(const GenericString<char>& text)
{
    // Text of the same width is assigned directly and the other width is converted first; the
    // choice is made at compile time.
    if constexpr (std::is_same_v<TChar, char>) {
        mPath = text;
    } else {
        mPath = text.ToStringW();
    }
}

template <typename TChar>
void GenericPathName<TChar>::AssignText(const GenericString<WChar>& text)
{
    if constexpr (std::is_same_v<TChar, WChar>) {
        mPath = text;
    } else {
        mPath = text.ToStringA();
    }
}

// Builds the joined text apart and assigns mPath last. A relative part that is itself absolute
// replaces the base, a null one counts as empty, and a negative relativeLength means the text is
// terminated and gets measured. baseLength has no such form and must be the real length. An empty
// relative part still brings the separator, so 'a' joined with an empty text ends in one.
template <typename TChar>
void GenericPathName<TChar>::Combine(const TChar* basePath, int baseLength, const TChar* relativePath,
                                     int relativeLength)
{
    if (relativePath == nullptr) {
        relativePath = detail::SelectCharLiteral<TChar>("", ZV_W(""));
        relativeLength = 0;
    }
    if (relativeLength < 0) {
        relativeLength = StringTraits::StrLen(relativePath);
    }
    if (PathTraits::IsAbsolutePath(relativePath, relativeLength)) {
        mPath = StringType(relativePath, relativeLength);
        return;
    }
    Text<TChar> result(basePath, static_cast<size_t>(baseLength));
    // An empty base takes no separator, which would turn a relative result into one at the root.
    if (baseLength > 0 && !PathTraits::EndWithSeparator(basePath, baseLength)) {
        result += NativeSeparator<TChar>();
    }
    result.append(relativePath, static_cast<size_t>(relativeLength));
    mPath = StringType(result.c_str(), static_cast<int>(result.size()));
}

template <typename TChar>
GenericPathName<TChar>::GenericPathName(const GenericPathName& basePath, const GenericPathName& relativePath)
{
    Combine(basePath.c_str(), basePath.GetLength(), relativePath.c_str(), relativePath.GetLength());
}

template <typename TChar>
GenericPathName<TChar>::GenericPathName(const GenericPathName& basePath, const StringType& relativePath)
{
    Combine(basePath.c_str(), basePath.GetLength(), relativePath.c_str(), relativePath.GetLength());
}

template <typename TChar>
GenericPathName<TChar>::GenericPathName(const GenericPathName& basePath, const GenericStringRef<TChar>& relativePath)
{
    Combine(basePath.c_str(), basePath.GetLength(), relativePath.GetBegin(), relativePath.GetLength());
}

template <typename TChar>
GenericPathName<TChar>::GenericPathName(const GenericPathName& basePath, const TChar* relativePath)
{
    Combine(basePath.c_str(), basePath.GetLength(), relativePath, -1);
}

template <typename TChar>
GenericPathName<TChar>& GenericPathName<TChar>::operator=(const StringType& path)
{
    mPath = path;
    return *this;
}

template <typename TChar>
GenericPathName<TChar>& GenericPathName<TChar>::operator=(const TChar* path)
{
    mPath = path;
    return *this;
}

template <typename TChar>
void GenericPathName<TChar>::Assign(const TChar* path, int length)
{
    mPath = StringType(path, length);
}

template <typename TChar>
void GenericPathName<TChar>::AssignUnderBasePath(const GenericPathName& basePath,
                                                 const GenericStringRef<TChar>& relativePath)
{
    // The base may be this path itself; take its text first.
    const StringType base = basePath.mPath;
    Combine(base.c_str(), base.GetLength(), relativePath.GetBegin(), relativePath.GetLength());
}

template <typename TChar>
void GenericPathName<TChar>::Append(const GenericPathName& relativePath)
{
    // Both texts are copied before mPath changes, so a path may be appended to itself.
    const StringType base = mPath;
    const StringType relative = relativePath.mPath;
    Combine(base.c_str(), base.GetLength(), relative.c_str(), relative.GetLength());
}

template <typename TChar>
void GenericPathName<TChar>::Append(const TChar* relativePath)
{
    const StringType base = mPath;
    Combine(base.c_str(), base.GetLength(), relativePath, -1);
}

template <typename TChar>
bool GenericPathName<TChar>::IsAbsolute() const
{
    return PathTraits::IsAbsolutePath(mPath.c_str(), mPath.GetLength());
}

template <typename TChar>
bool GenericPathName<TChar>::IsRoot() const
{
    return PathTraits::IsRootPath(mPath.c_str());
}

template <typename TChar>
bool GenericPathName<TChar>::ExistsFile() const
{
    return FileSystem::ExistsFile(GenericStringRef<TChar>(mPath));
}

template <typename TChar>
bool GenericPathName<TChar>::ExistsDirectory() const
{
    return FileSystem::ExistsDirectory(mPath.c_str());
}

template <typename TChar>
bool GenericPathName<TChar>::ExistsFileInDirectory(const GenericStringRef<TChar>& relativePath) const
{
    TChar buffer[PathTraits::MaxPath];
    // A joined path that does not fit MaxPath characters, terminator included, counts as a missing
    // file rather than an error.
    if (PathTraits::Combine(mPath.c_str(), mPath.GetLength(), relativePath.GetBegin(), relativePath.GetLength(),
                            buffer, PathTraits::MaxPath) != 0) {
        return false;
    }
    return FileSystem::ExistsFile(buffer);
}

template <typename TChar>
GenericString<TChar> GenericPathName<TChar>::GetFileName() const
{
    return StringType(PathTraits::GetFileName(mPath.c_str()));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetFileNameWithoutExtension() const
{
    // One more than MaxPath for the terminator: PathTraits copies out up to MaxPath characters and
    // throws OutOfRangeException beyond that.
    TChar buffer[PathTraits::MaxPath + 1];
    PathTraits::GetFileNameWithoutExtension(mPath.c_str(), buffer);
    return GenericPathName(StringType(buffer));
}

template <typename TChar>
GenericStringRef<TChar> GenericPathName<TChar>::GetExtension(bool withDot) const
{
    GenericStringRef<TChar> extension;
    PathTraits::GetExtension(mPath.c_str(), withDot, &extension);
    return extension;
}

// Tests the end of the whole path and ignores case, so both 'txt' and '.txt' match 'a.TXT'.
// Without its dot the argument also matches a name such as 'mytxt'; pass the dot to demand a real
// extension.
template <typename TChar>
bool GenericPathName<TChar>::CheckExt(const TChar* extension) const
{
    if (extension == nullptr) {
        return false;
    }
    return StringTraits::EndsWith(mPath.c_str(), mPath.GetLength(), extension, StringTraits::StrLen(extension),
                                  CaseSensitivity::CaseInsensitive);
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetWithoutExtension() const
{
    // A leading dot counts as the start of an extension here, so '.cfg' becomes an empty path;
    // ChangeExtension keeps such a name.
    const int dot = LastExtensionDot(mPath.c_str(), mPath.GetLength(), false);
    if (dot < 0) {
        return *this;
    }
    return GenericPathName(StringType(mPath.c_str(), dot));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::ChangeExtension(const TChar* extension) const
{
    int stem = LastExtensionDot(mPath.c_str(), mPath.GetLength(), true);
    // A dot at index 0 is kept as part of the name, so '.cfg' changed to 'txt' gives '.cfg.txt'.
    // With no dot at all, the extension is added at the end.
    if (stem <= 0) {
        stem = mPath.GetLength();
    }
    Text<TChar> result(mPath.c_str(), static_cast<size_t>(stem));
    // Null and empty extensions both just drop the old one. A missing dot is supplied, so 'txt'
    // and '.txt' alike turn 'a.dat' into 'a.txt'.
    if (extension != nullptr) {
        if (extension[0] != 0 && extension[0] != '.') {
            result += '.';
        }
        result += extension;
    }
    return GenericPathName(StringType(result.c_str(), static_cast<int>(result.size())));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetParent() const
{
    return GenericPathName(StringType(PathTraits::GetDirectoryPath(mPath.c_str())));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetWithEndSeparator() const
{
    // An empty path stays empty; a separator added to it would name the root.
    if (mPath.IsEmpty() || PathTraits::EndWithSeparator(mPath.c_str(), mPath.GetLength())) {
        return *this;
    }
    StringType text = mPath;
    text += NativeSeparator<TChar>();
    return GenericPathName(text);
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::CanonicalizePath() const
{
    TChar buffer[PathTraits::MaxPath + 1];
    PathTraits::CanonicalizePath(mPath.c_str(), buffer);
    return GenericPathName(StringType(buffer));
}

// This path is the starting directory and target the destination: '/a/b' to '/a/c' gives '../c'.
// The texts are compared as they stand, so '.' and '..' elements should be resolved with
// CanonicalizePath first.
template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::MakeRelative(const GenericPathName& target) const
{
    ZV_ASSERT(IsAbsolute() && target.IsAbsolute());
    return GenericPathName(PathTraits::GetRelativePath(mPath.c_str(), mPath.GetLength(), target.c_str(),
                                                       target.GetLength(), CaseSensitivity::CaseInsensitive));
}

template <typename TChar>
bool GenericPathName<TChar>::Equals(const GenericPathName& path) const
{
    return PathTraits::Equals(mPath.c_str(), path.c_str());
}

template <typename TChar>
bool GenericPathName<TChar>::Equals(const StringType& path) const
{
    return PathTraits::Equals(mPath.c_str(), path.c_str());
}

template <typename TChar>
bool GenericPathName<TChar>::Equals(const TChar* path) const
{
    // A null path compares as an empty one.
    return PathTraits::Equals(mPath.c_str(), path != nullptr ? path : detail::SelectCharLiteral<TChar>("", ZV_W("")));
}

// Orders by canonical text with ASCII case ignored, so 'a/../b' and 'B' are equivalent keys.
// Relative paths are resolved against the process's current directory on each call, so their place
// among absolute paths can move when that directory changes.
template <typename TChar>
bool GenericPathName<TChar>::operator<(const GenericPathName& path) const
{
    return PathTraits::Compare(mPath.c_str(), path.c_str()) < 0;
}

template <typename TChar>
GenericString<char> GenericPathName<TChar>::ToString() const
{
    return mPath.ToStringA();
}

template <typename TChar>
std::string GenericPathName<TChar>::ToStdString() const
{
    const GenericString<char> text = ToString();
    return std::string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetCurrentDirectory()
{
    TChar buffer[PathTraits::MaxPath + 1];
    detail::ReadCurrentDirectory(buffer, PathTraits::MaxPath + 1);
    return GenericPathName(StringType(buffer));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetExecutablePath()
{
    TChar buffer[PathTraits::MaxPath + 1];
    detail::ReadExecutablePath(buffer, PathTraits::MaxPath + 1);
    return GenericPathName(StringType(buffer));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetSpecialFolderPath(SpecialFolder folder, const TChar* childDir,
                                                                    SpecialFolderOption option)
{
    // An absolute child would replace the special folder when appended.
    ZV_ASSERT(childDir == nullptr || !PathTraits::IsAbsolutePath(childDir));
    TChar buffer[Environment::MaxPathLength] = {};
    Environment::GetSpecialFolderPath(folder, buffer);
    GenericPathName path{StringType(buffer)};
    if (childDir != nullptr) {
        path.Append(childDir);
    }
    if (!path.ExistsDirectory()) {
        // Option 0 only looks: a missing folder gives an empty path. Other values ask for it to be
        // created.
        if (option == 0) {
            return GenericPathName();
        }
        FileSystem::CreateDirectory(path.c_str());
    }
    return path;
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetUniqueFilePathInDirectory(const GenericPathName& directory,
                                                                            const TChar* filePrefix,
                                                                            const TChar* extension)
{
    // Names made within the same second share their stem and are told apart by the counter in the
    // other overload.
    return GetUniqueFilePathInDirectory(directory, filePrefix, extension, static_cast<uint64_t>(std::time(nullptr)));
}

template <typename TChar>
GenericPathName<TChar> GenericPathName<TChar>::GetUniqueFilePathInDirectory(const GenericPathName& directory,
                                                                            const TChar* filePrefix,
                                                                            const TChar* extension, uint64_t time)
{
    const GenericPathName base = directory.GetWithEndSeparator();
    Text<TChar> stem(base.c_str(), static_cast<size_t>(base.GetLength()));
    if (filePrefix != nullptr) {
        stem += filePrefix;
    }
    stem += DecimalText<TChar>(time);
    // With prefix 'log', time 100 and extension '.txt' the candidates are 'log1001.txt',
    // 'log1002.txt' and so on until one is free. The extension is added as given, so it must bring
    // its own dot. No file is created here, so a second call with the same arguments returns the
    // same name until the caller creates it.
    for (uint64_t n = 1;; ++n) {
        Text<TChar> candidate = stem + DecimalText<TChar>(n);
        if (extension != nullptr) {
            candidate += extension;
        }
        if (!FileSystem::ExistsFile(GenericStringRef<TChar>(candidate.c_str(), static_cast<int>(candidate.size())))) {
            return GenericPathName(StringType(candidate.c_str(), static_cast<int>(candidate.size())));
        }
    }
}

template <typename TChar>
GenericString<TChar> GenericPathName<TChar>::GetUniqueFileNameInDirectory(const GenericPathName& directory,
                                                                          const TChar* filePrefix,
                                                                          const TChar* extension)
{
    return GetUniqueFilePathInDirectory(directory, filePrefix, extension).GetFileName();
}

// The member definitions live in this source file, so these instantiations are what lets other
// files link against both character types.
template class GenericPathName<char>;
template class GenericPathName<WChar>;

}  // namespace zv
