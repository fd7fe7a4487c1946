/*
 * Carries out file and directory operations for narrow and wide paths. Many of the path overloads
 * forward to shared templates, which call the platform functions in detail and turn failures into
 * exceptions. ReadAllText and WriteAllText add an encoding conversion to ReadAllBytes and
 * WriteAllBytes, with the text in memory held in the system multi-byte encoding. Creating, copying
 * and deleting directory trees goes entry by entry with nothing undone, so an exception halfway
 * leaves the earlier steps in place.
 */
#include "IO/FileSystem.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "IO/GenericFileFinder.h"
#include "IO/FileStream.h"
#include "IO/FileSystemPlatform.h"
#include "IO/PathConversion.h"
#include "IO/PathTraits.h"
#include "Text/Encoding.h"

#include <string>
#include <vector>

namespace zv {
namespace {

template <typename TChar>
using Text = std::basic_string<TChar>;

// The exceptions of the file-system error codes. Each message line but the
// first two names the path after a short cause.
enum class ErrorKind
{
    FileNotFound,
    PathNotFound,
    Message,
};

// One row of ErrorTable. Both formats hold one %s, which ThrowMapped fills with the path in the
// matching character type.
struct ErrorMapping
{
    uint32_t code;
    ErrorKind kind;
    const char* format;
    const WChar* wideFormat;
};

// A code without a row ends up as a Win32Exception made from the bare number.
constexpr ErrorMapping ErrorTable[] = {
    {2, ErrorKind::FileNotFound, "%s", ZV_W("%s")},                                      // ERROR_FILE_NOT_FOUND
    {3, ErrorKind::PathNotFound, "%s", ZV_W("%s")},                                      // ERROR_PATH_NOT_FOUND
    {5, ErrorKind::Message, "Unauthorized access : %s", ZV_W("Unauthorized access : %s")},  // ERROR_ACCESS_DENIED
    {15, ErrorKind::Message, "Drive not found : %s", ZV_W("Drive not found : %s")},      // ERROR_INVALID_DRIVE
    {80, ErrorKind::Message, "File exists : %s", ZV_W("File exists : %s")},              // ERROR_FILE_EXISTS
    {183, ErrorKind::Message, "Already exists : %s", ZV_W("Already exists : %s")},       // ERROR_ALREADY_EXISTS
    {206, ErrorKind::Message, "Path too long : %s", ZV_W("Path too long : %s")},         // ERROR_FILENAME_EXCED_RANGE
};

template <typename TChar>
const TChar* FormatOf(const ErrorMapping& mapping);

template <>
const char* FormatOf<char>(const ErrorMapping& mapping)
{
    return mapping.format;
}

template <>
const WChar* FormatOf<WChar>(const ErrorMapping& mapping)
{
    return mapping.wideFormat;
}

// Code 5 with "a.txt" becomes an IOException reading "Unauthorized access : a.txt", while code 32,
// which has no row, becomes a Win32Exception. The kinds all throw inside the switch, so a new
// ErrorKind needs a throwing case of its own.
template <typename TChar>
[[noreturn]] void ThrowMapped(uint32_t errorCode, const TChar* path)
{
    if (path == nullptr) {
        path = detail::SelectCharLiteral<TChar>("", ZV_W(""));
    }
    for (const ErrorMapping& mapping : ErrorTable) {
        if (mapping.code != errorCode) {
            continue;
        }
        const TChar* format = FormatOf<TChar>(mapping);
        switch (mapping.kind) {
        case ErrorKind::FileNotFound:
            ZV_THROW(FileNotFoundException(format, path));
        case ErrorKind::PathNotFound:
            ZV_THROW(DirectoryNotFoundException(format, path));
        case ErrorKind::Message:
            ZV_THROW(IOException(format, path));
        }
    }
    ZV_THROW(Win32Exception(errorCode));
}

template <typename TChar>
bool ExistsFileIn(const GenericStringRef<TChar>& path)
{
    if (path.IsNullOrEmpty()) {
        return false;
    }
    // The status query takes a plain pointer, so the referenced text is first copied into a local
    // buffer of MaxPath characters.
    TChar buffer[PathTraits::MaxPath];
    path.CopyTo(buffer, PathTraits::MaxPath);
    detail::FileStatus status;
    return detail::GetFileStatus(buffer, &status, nullptr) && (status.attributes & FileAttribute::Directory) == 0;
}

template <typename TChar>
bool ExistsDirectoryAt(const TChar* path)
{
    detail::FileStatus status;
    return path != nullptr && detail::GetFileStatus(path, &status, nullptr) &&
           (status.attributes & FileAttribute::Directory) != 0;
}

template <typename TChar>
FileAttribute AttributeOf(const TChar* path)
{
    detail::FileStatus status;
    // A null path and a failed query, whatever its cause, are reported the same way, as a missing
    // file.
    if (path == nullptr || !detail::GetFileStatus(path, &status, nullptr)) {
        ZV_THROW(FileNotFoundException(detail::SelectCharLiteral<TChar>("%s", ZV_W("%s")),
                                       path != nullptr ? path : detail::SelectCharLiteral<TChar>("", ZV_W(""))));
    }
    return FileAttribute(status.attributes);
}

template <typename TChar>
void SetAttributeOf(const TChar* path, FileAttribute attribute)
{
    uint32_t error = 0;
    if (!detail::ChangeFileAttributes(path, attribute.GetValue(), &error)) {
        detail::ThrowSystemError(error, path);
    }
}

// Deleting or copying an empty path would act on whatever the system makes
// of it (the current directory, the drive root): refused outright.
template <typename TChar>
void RequirePath(const TChar* path, const char* name)
{
    if (path == nullptr || path[0] == 0) {
        ZV_THROW(ArgumentException("%s is null or empty", name));
    }
}

template <typename TChar>
void CopyFileAt(const TChar* sourcePath, const TChar* destPath, bool overwrite)
{
    RequirePath(sourcePath, "sourcePath");
    RequirePath(destPath, "destPath");
    uint32_t error = 0;
    // The platform call takes a flag to fail on an existing target, hence the negation.
    if (!detail::CopyFileEntry(sourcePath, destPath, !overwrite, &error)) {
        detail::ThrowSystemError(error, sourcePath);
    }
}

template <typename TChar>
void DeleteFileAt(const TChar* path)
{
    RequirePath(path, "path");
    uint32_t error = 0;
    if (!detail::DeleteFileEntry(path, &error)) {
        detail::ThrowSystemError(error, path);
    }
}

// namePath decides whether the exception carries the path; ReadAllBytes passes false for narrow
// paths and true for wide ones.
template <typename TChar>
ByteBuffer ReadAllBytesFrom(const TChar* path, bool namePath)
{
    FILE* file = path != nullptr ? detail::OpenCRuntimeFile(path, "rb") : nullptr;
    if (file == nullptr) {
        if (namePath && path != nullptr) {
            ZV_THROW(FileNotFoundException(detail::SelectCharLiteral<TChar>("%s", ZV_W("%s")), path));
        }
        ZV_THROW(FileNotFoundException());
    }
    // Closes the file on every way out, the throws included. It is set up after the null check
    // because fclose must not get a null pointer.
    struct Closer
    {
        FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};
    // The size is taken once: bytes appended after this point are not read.
    const int64_t size = FileSystem::GetFileSize(file);
    ByteBuffer buffer(static_cast<size_t>(size > 0 ? size : 0), true);
    // A file that shrank since its size was taken would otherwise come back
    // with a zero-filled tail.
    if (buffer.GetSize() > 0 && std::fread(buffer.GetData(), 1, buffer.GetSize(), file) != buffer.GetSize()) {
        ZV_THROW(IOException());
    }
    return buffer;
}

// Creates the missing directories of the path from the outermost inwards.
// Trailing separators are left out, so that 'a/b/' names one directory and
// is created once.
template <typename TChar>
void CreateDirectories(const TChar* path)
{
    if (path == nullptr) {
        ZV_THROW(ArgumentException("path is null"));
    }
    int length = StringTraits::StrLen(path);
    // A path of nothing but separators shrinks to length 0, and then nothing is created.
    while (length > 0 && PathTraits::EndWithSeparator(path, length)) {
        --length;
    }
    std::vector<int> separators;
    // Steps by whole characters, because in a double-byte code page the second byte can equal a
    // separator: in code page 932 the bytes 95 5C are one character, while 5C alone is the
    // backslash.
    for (int i = 0; i < length; i += detail::CharLength(path + i)) {
        if (detail::CharLength(path + i) == 1 && PathTraits::IsSeparatorChar(path[i])) {
            separators.push_back(i);
        }
    }
    // Prefix lengths from the longest down: the whole path, then the text
    // before each separator that does not follow another separator.
    std::vector<int> prefixes;
    if (length > 0) {
        prefixes.push_back(length);
    }
    // For "a//b/c" the separators are at 1, 2 and 4, and the prefixes become "a//b/c", "a//b" and
    // "a". The separator at 2 is passed over as it follows another; one at 0 would be too, as
    // there is no text before it.
    for (size_t k = separators.size(); k-- > 0;) {
        const int s = separators[k];
        if (s > 0 && !PathTraits::IsSeparatorChar(path[s - 1])) {
            prefixes.push_back(s);
        }
    }
    std::vector<Text<TChar>> missing;
    // The first existing directory ends the search, since its parents must exist too.
    for (int prefixLength : prefixes) {
        Text<TChar> prefix(path, static_cast<size_t>(prefixLength));
        if (ExistsDirectoryAt(prefix.c_str())) {
            break;
        }
        missing.push_back(prefix);
    }
    // The list runs from the deepest to the outermost, so it is worked off backwards: with only
    // "a" present, "a/b/c" creates "a/b" and then "a/b/c". When the whole path exists the list is
    // empty and nothing happens.
    for (size_t k = missing.size(); k-- > 0;) {
        if (!detail::CreateSingleDirectory(missing[k].c_str())) {
            ZV_THROW(IOException());
        }
    }
}

template <typename TChar>
void RemoveLinkAt(const TChar* path)
{
    uint32_t error = 0;
    if (!detail::RemoveLink(path, &error)) {
        detail::ThrowSystemError(error, path);
    }
}

template <typename TChar>
void DeleteDirectoryAt(const TChar* path, bool recursive)
{
    RequirePath(path, "path");
    detail::FileStatus status;
    // A link is removed itself; deleting through it would empty a directory
    // outside the tree.
    if (detail::GetFileStatus(path, &status, nullptr) && status.isLink) {
        RemoveLinkAt(path);
        return;
    }
    if (recursive) {
        // The finder is declared in the loop header, so it is gone, with any search handle it
        // holds, before the directory itself is removed below. The loop counts on the finder
        // leaving out the "." and ".." entries, which would send the recursion round in circles.
        for (GenericFileFinder<TChar> finder(path); finder.IsWorking(); finder.Next()) {
            const TChar* entry = finder.GetCurrent().c_str();
            uint32_t error = 0;
            if (!detail::GetFileStatus(entry, &status, &error)) {
                ZV_THROW(FileNotFoundException(detail::SelectCharLiteral<TChar>("%s", ZV_W("%s")), entry));
            }
            // Links are tested before directories, as a link to a directory can carry the
            // Directory attribute too; taken for a directory, its target's contents would be
            // deleted.
            if (status.isLink) {
                RemoveLinkAt(entry);
            } else if ((status.attributes & FileAttribute::Directory) != 0) {
                DeleteDirectoryAt(entry, true);
            } else {
                DeleteFileAt(entry);
            }
        }
    }
    uint32_t error = 0;
    if (!detail::RemoveDirectoryEntry(path, &error)) {
        detail::ThrowSystemError(error, path);
    }
}

// Copies the contents of sourcePath into destPath, which may already exist; entries there without
// a counterpart in the source stay.
template <typename TChar>
void CopyDirectoryAt(const TChar* sourcePath, const TChar* destPath, bool overwrite, bool recursive)
{
    RequirePath(sourcePath, "sourcePath");
    RequirePath(destPath, "destPath");
    if (!overwrite && !ExistsDirectoryAt(sourcePath)) {
        ZV_THROW(IOException());
    }
    CreateDirectories(destPath);
    for (GenericFileFinder<TChar> finder(sourcePath); finder.IsWorking(); finder.Next()) {
        const TChar* entry = finder.GetCurrent().c_str();
        TChar destination[PathTraits::MaxPath + 1];
        if (PathTraits::Combine(destPath, -1, PathTraits::GetFileName(entry), -1, destination,
                                PathTraits::MaxPath + 1) != 0) {
            ZV_THROW(OutOfRangeException());
        }
        if (!ExistsDirectoryAt(entry)) {
            // A file meeting a directory of the same name, or the reverse further down, is refused
            // rather than replaced.
            if (ExistsDirectoryAt(destination)) {
                ZV_THROW(NotImplementedException());
            }
            // With overwrite off, an existing file is kept and passed over without an error.
            if (!ExistsFileIn(GenericStringRef<TChar>(destination))) {
                // The destination was just seen to be missing; passing false makes a file that
                // turned up in between an error instead of overwriting it.
                CopyFileAt(entry, destination, false);
            } else if (overwrite) {
                CopyFileAt(entry, destination, true);
            }
        } else {
            if (ExistsFileIn(GenericStringRef<TChar>(destination))) {
                ZV_THROW(NotImplementedException());
            }
            // Without recursive, subdirectories are left out altogether, not even created empty.
            if (recursive) {
                CopyDirectoryAt(entry, destination, overwrite, recursive);
            }
        }
    }
}

}  // namespace

bool FileSystem::ExistsFile(const GenericStringRef<char>& path)
{
    return ExistsFileIn(path);
}

bool FileSystem::ExistsFile(const GenericStringRef<WChar>& path)
{
    return ExistsFileIn(path);
}

bool FileSystem::ExistsDirectory(const char* path)
{
    return ExistsDirectoryAt(path);
}

bool FileSystem::ExistsDirectory(const WChar* path)
{
    return ExistsDirectoryAt(path);
}

FileAttribute FileSystem::GetAttribute(const char* path)
{
    return AttributeOf(path);
}

FileAttribute FileSystem::GetAttribute(const WChar* path)
{
    return AttributeOf(path);
}

void FileSystem::SetAttribute(const char* path, FileAttribute attribute)
{
    SetAttributeOf(path, attribute);
}

void FileSystem::SetAttribute(const WChar* path, FileAttribute attribute)
{
    SetAttributeOf(path, attribute);
}

void FileSystem::Copy(const char* sourcePath, const char* destPath, bool overwrite)
{
    CopyFileAt(sourcePath, destPath, overwrite);
}

void FileSystem::Copy(const WChar* sourcePath, const WChar* destPath, bool overwrite)
{
    CopyFileAt(sourcePath, destPath, overwrite);
}

void FileSystem::Delete(const char* path)
{
    DeleteFileAt(path);
}

void FileSystem::Delete(const WChar* path)
{
    DeleteFileAt(path);
}

int64_t FileSystem::GetFileSize(const char* path)
{
    if (path == nullptr) {
        ZV_THROW(ArgumentException("path is null"));
    }
    FILE* file = detail::OpenCRuntimeFile(path, "r");
    if (file == nullptr) {
        ZV_THROW(FileNotFoundException());
    }
    const int64_t size = GetFileSize(file);
    std::fclose(file);
    return size;
}

// A null file and a failed query both give 0, so 0 alone does not prove that the file is empty.
int64_t FileSystem::GetFileSize(FILE* file)
{
    const int64_t size = file != nullptr ? detail::GetOpenFileSize(file) : -1;
    return size < 0 ? 0 : size;
}

ByteBuffer FileSystem::ReadAllBytes(const char* path)
{
    return ReadAllBytesFrom(path, false);
}

ByteBuffer FileSystem::ReadAllBytes(const WChar* path)
{
    return ReadAllBytesFrom(path, true);
}

GenericString<char> FileSystem::ReadAllText(const char* path, const Encoding* encoding)
{
    const ByteBuffer bytes = ReadAllBytes(path);
    // Null means UTF-8, here and in WriteAllText, so that a text written with the default reads
    // back the same way.
    if (encoding == nullptr) {
        encoding = Encoding::GetUTF8Encoding();
    }
    const auto* data = reinterpret_cast<const char*>(bytes.GetConstData());
    const int size = static_cast<int>(bytes.GetSize());
    // Bytes already in the system encoding need no conversion, and neither does an empty file. The
    // encodings are compared by address.
    if (encoding == Encoding::GetSystemMultiByteEncoding() || size == 0) {
        return GenericString<char>(data, size);
    }
    EncodingConversionResult result;
    const ByteBuffer text =
        Encoding::Convert(data, size, encoding, Encoding::GetSystemMultiByteEncoding(), EncodingConversionOptions(), &result);
    return GenericString<char>(reinterpret_cast<const char*>(text.GetConstData()), result.BytesUsed);
}

void FileSystem::WriteAllText(const char* path, const GenericString<char>& text, const Encoding* encoding)
{
    // Only the text's own bytes: a terminator would end up inside the file.
    EncodingConversionOptions options;
    options.NullTerminated = false;
    const ByteBuffer bytes = Encoding::Convert(text.c_str(), text.GetByteCount(), Encoding::GetSystemMultiByteEncoding(),
                                               encoding != nullptr ? encoding : Encoding::GetUTF8Encoding(), options,
                                               nullptr);
    WriteAllBytes(path, bytes.GetConstData(), bytes.GetSize());
}

void FileSystem::WriteAllBytes(const char* path, const void* data, size_t size)
{
    // Write without Read yields the mode "wb", so an existing file is emptied before the first
    // byte is written; if the write then fails, the old contents are gone.
    RefPtr<FileStream> stream = FileStream::Create(path, FileOpenMode(FileOpenMode::Write | FileOpenMode::Truncate));
    stream->Write(data, size);
}

// An existing directory is no error, and missing parents are created too.
void FileSystem::CreateDirectory(const char* path)
{
    CreateDirectories(path);
}

void FileSystem::CreateDirectory(const WChar* path)
{
    CreateDirectories(path);
}

void FileSystem::DeleteDirectory(const char* path, bool recursive)
{
    DeleteDirectoryAt(path, recursive);
}

void FileSystem::DeleteDirectory(const WChar* path, bool recursive)
{
    DeleteDirectoryAt(path, recursive);
}

void FileSystem::CopyDirectory(const char* sourcePath, const char* destPath, bool overwrite, bool recursive)
{
    CopyDirectoryAt(sourcePath, destPath, overwrite, recursive);
}

void FileSystem::CopyDirectory(const WChar* sourcePath, const WChar* destPath, bool overwrite, bool recursive)
{
    CopyDirectoryAt(sourcePath, destPath, overwrite, recursive);
}

void FileSystem::MapWin32Error(uint32_t errorCode, const char* path)
{
    ThrowMapped(errorCode, path);
}

void FileSystem::MapWin32Error(uint32_t errorCode, const WChar* path)
{
    ThrowMapped(errorCode, path);
}

// The result lies between 0 and length, given a current position in that range. With length 100
// and current 40, an offset of 10 from Current gives 50, -50 is below -40 and gives 0, and 70 is
// above 60 and gives 100. From End, -10 gives 90.
int64_t FileSystem::CalculateSeekPoint(int64_t current, int64_t length, int64_t offset, SeekOrigin origin)
{
    int64_t base = 0;
    if (origin == SeekOrigin::Current) {
        base = current;
    } else if (origin == SeekOrigin::End) {
        base = length;
    }
    // Clamped before adding, so that an extreme offset cannot overflow.
    if (offset <= -base) {
        return 0;
    }
    if (offset >= length - base) {
        return length;
    }
    return base + offset;
}

}  // namespace zv
