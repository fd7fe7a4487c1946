/*
 * Analyses, joins, normalises and compares paths as text; the one thing it asks the system for is
 * the current directory, needed to make a relative path canonical. Each algorithm is written once
 * as a template in the unnamed namespace, and the public char and WChar overloads forward to it.
 * Searches for a last separator or dot run forward through Step, because a trail byte in narrow
 * text can have the value of a separator and is recognised only by the character before it.
 * Compare canonicalises both paths first, while CompareCanonical expects that to be done already.
 */
#include "IO/PathTraits.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "IO/FileSystemPlatform.h"
#include "IO/PathConversion.h"

#include <string>
#include <vector>

namespace zv {
namespace {

template <typename TChar>
using Text = std::basic_string<TChar>;

template <typename TChar>
TChar NativeSeparator();

template <>
char NativeSeparator<char>()
{
    return PathTraits::DirectorySeparatorChar;
}

template <>
WChar NativeSeparator<WChar>()
{
    return PathTraits::WideDirectorySeparatorChar;
}

template <typename TChar>
bool IsSeparator(TChar ch)
{
    return ch == '\\' || ch == '/';
}

template <typename TChar>
int Length(const TChar* path, int length)
{
    // A negative length means a terminated text to be measured.
    return length < 0 ? StringTraits::StrLen(path) : length;
}

// Characters are stepped over whole: a double-byte character of the system
// code page is one step of two bytes, and its trail byte is never looked at
// on its own.
template <typename TChar>
int Step(const TChar* text, int index, int length)
{
    const int step = detail::CharLength(text + index);
    // A lead byte whose trail byte lies beyond the length counts as one byte, so an index advanced
    // by Step never passes the length.
    return index + step <= length ? step : 1;
}

template <typename TChar>
bool IsSingle(const TChar* text, int index, int length)
{
    return Step(text, index, length) == 1;
}

// Index of the last single character for which the test holds, or -1.
template <typename TChar, typename TTest>
int FindLast(const TChar* text, int length, TTest test)
{
    int found = -1;
    for (int i = 0; i < length; i += Step(text, i, length)) {
        if (IsSingle(text, i, length) && test(text[i])) {
            found = i;
        }
    }
    return found;
}

template <typename TChar>
int LastCharStart(const TChar* text, int length)
{
    int last = -1;
    for (int i = 0; i < length; i += Step(text, i, length)) {
        last = i;
    }
    return last;
}

template <typename TChar>
bool EndsWithSeparator(const TChar* text, int length)
{
    const int last = LastCharStart(text, length);
    return last >= 0 && IsSingle(text, last, length) && IsSeparator(text[last]);
}

// A path is absolute when it starts with '/' or holds a ':' anywhere, so 'C:x' counts as well as
// 'C:/x'. A null path throws ArgumentException.
template <typename TChar>
bool IsAbsolute(const TChar* path, int length)
{
    if (path == nullptr) {
        ZV_THROW(ArgumentException("path is null"));
    }
    length = Length(path, length);
    if (length > 0 && path[0] == '/') {
        return true;
    }
    for (int i = 0; i < length && path[i] != 0; i += Step(path, i, length)) {
        if (path[i] == ':') {
            return true;
        }
    }
    return false;
}

// Accepts a drive with or without its separator, such as 'C:' and 'C:/'. A lone '/' is shorter
// than two characters and is not a root here, so DirectoryPath tests for it separately.
template <typename TChar>
bool IsRoot(const TChar* path, int length)
{
    if (length < 2 || !IsAbsolute(path, length)) {
        return false;
    }
    if (path[length - 1] == ':') {
        return true;
    }
    return length >= 3 && path[length - 2] == ':' && EndsWithSeparator(path, length);
}

// The destination must hold MaxPath + 1 characters, since a text of exactly MaxPath is accepted
// and its terminator follows it. A longer text throws before anything is written.
template <typename TChar>
void CopyOut(const TChar* text, int length, TChar* out)
{
    if (length > PathTraits::MaxPath) {
        ZV_THROW(OutOfRangeException());
    }
    for (int i = 0; i < length; ++i) {
        out[i] = text[i];
    }
    out[length] = 0;
}

// Cuts at the last separator: 'C:/a/b' gives 'C:/a', 'C:/x' gives 'C:/' and 'x' gives an empty
// text. A bare drive such as 'C:' is its own directory.
template <typename TChar>
GenericStringRef<TChar> DirectoryPath(const TChar* path)
{
    if (path == nullptr) {
        ZV_THROW(ArgumentException("path is null"));
    }
    const int length = StringTraits::StrLen(path);
    const int separator = FindLast(path, length, [](TChar ch) { return IsSeparator(ch); });
    if (separator < 0) {
        return GenericStringRef<TChar>(path, IsRoot(path, length) ? length : 0);
    }
    // The separator stays after a drive, and alone as the root of a path
    // that starts with it ('/x' lies in '/').
    if (separator == 0 || IsRoot(path, separator)) {
        return GenericStringRef<TChar>(path, separator + 1);
    }
    return GenericStringRef<TChar>(path, separator);
}

template <typename TChar>
const TChar* FileName(const TChar* path)
{
    const int length = StringTraits::StrLen(path);
    const int last = FindLast(path, length, [](TChar ch) { return IsSeparator(ch) || ch == ':'; });
    // With neither separator nor colon, last is -1 and the whole path is the name; a path ending
    // in a separator gives an empty name.
    return path + last + 1;
}

template <typename TChar>
void FileNameWithoutExtension(const TChar* path, TChar* out)
{
    const TChar* name = FileName(path);
    const int length = StringTraits::StrLen(name);
    // Only the last dot splits: 'a.tar.gz' gives 'a.tar', and '.cfg' gives an empty text.
    const int dot = FindLast(name, length, [](TChar ch) { return ch == '.'; });
    CopyOut(name, dot >= 0 ? dot : length, out);
}

template <typename TChar>
void ExtensionView(const TChar* path, bool withDot, bool stopAtColon, GenericStringRef<TChar>* out)
{
    const int length = StringTraits::StrLen(path);
    const int dot = FindLast(path, length, [](TChar ch) { return ch == '.'; });
    const int stop = FindLast(path, length, [stopAtColon](TChar ch) { return IsSeparator(ch) || (stopAtColon && ch == ':'); });
    // There is no extension when the last dot belongs to an earlier element ('a.b/c' has dot 1 and
    // stop 3) or ends the path ('a.'). With stopAtColon 'a.b:c' has none either; without it the
    // extension runs on to the end as '.b:c'.
    if (dot < 0 || dot < stop || dot == length - 1) {
        out->Reset(path, 0, 0);
        return;
    }
    const int start = withDot ? dot : dot + 1;
    out->Reset(path, start, length - start);
}

// Returns 0 on success, or 1 with out untouched when a pointer is null or the result does not fit.
// outLength counts the terminator, so joining 'a' and 'b' needs 4. An absolute path2 replaces
// path1.
template <typename TChar>
int CombineInto(const TChar* path1, int length1, const TChar* path2, int length2, TChar* out, int outLength)
{
    if (path1 == nullptr || path2 == nullptr || out == nullptr) {
        return 1;
    }
    length1 = Length(path1, length1);
    length2 = Length(path2, length2);
    Text<TChar> result;
    if (IsAbsolute(path2, length2)) {
        result.assign(path2, static_cast<size_t>(length2));
    } else {
        result.assign(path1, static_cast<size_t>(length1));
        if (length1 > 0 && !EndsWithSeparator(path1, length1)) {
            result += NativeSeparator<TChar>();
        }
        result.append(path2, static_cast<size_t>(length2));
    }
    if (static_cast<int>(result.size()) + 1 > outLength) {
        return 1;
    }
    result.copy(out, result.size());
    out[result.size()] = 0;
    return 0;
}

template <typename TChar>
void Normalize(TChar* text)
{
    const int length = StringTraits::StrLen(text);
    for (int i = 0; i < length; i += Step(text, i, length)) {
        if (IsSingle(text, i, length) && IsSeparator(text[i])) {
            text[i] = NativeSeparator<TChar>();
        }
    }
}

template <typename TChar>
bool IsName(const TChar* text, int length, const char* name)
{
    int i = 0;
    for (; i < length && name[i] != '\0'; ++i) {
        if (text[i] != static_cast<TChar>(name[i])) {
            return false;
        }
    }
    return i == length && name[i] == '\0';
}

// Resolves '.', '..' and repeated separators into out, which needs room for MaxPath + 1
// characters. A path that is not absolute gets currentDirectory put in front, or the process's own
// directory when that is null. A null path or out throws ArgumentException; a result or process
// directory that is too long throws OutOfRangeException.
template <typename TChar>
void Canonicalize(const TChar* path, TChar* out, const TChar* currentDirectory)
{
    if (path == nullptr || out == nullptr) {
        ZV_THROW(ArgumentException("path is null"));
    }
    const int pathLength = StringTraits::StrLen(path);
    Text<TChar> full;
    if (!IsAbsolute(path, pathLength)) {
        TChar directory[PathTraits::MaxPath + 1];
        if (currentDirectory == nullptr) {
            if (!detail::ReadCurrentDirectory(directory, PathTraits::MaxPath + 1)) {
                ZV_THROW(OutOfRangeException());
            }
            currentDirectory = directory;
        }
        full = currentDirectory;
        // A directory that already ends with a separator gets a second one, but the empty element
        // this makes is dropped below.
        full += NativeSeparator<TChar>();
    }
    full.append(path, static_cast<size_t>(pathLength));
    // The elements below hold offsets into this text, so full must not change from here on.
    const TChar* text = full.c_str();
    const int length = static_cast<int>(full.size());

    // Each element is a name with the separator that follows it.
    struct Element
    {
        int begin;
        int nameLength;
        int end;
    };
    std::vector<Element> elements;
    for (int begin = 0; begin < length;) {
        int i = begin;
        while (i < length && !(IsSingle(text, i, length) && IsSeparator(text[i]))) {
            i += Step(text, i, length);
        }
        const int end = i < length ? i + 1 : i;
        elements.push_back({begin, i - begin, end});
        begin = end;
    }

    // Resolved from the end, so that each '..' knows how many names it
    // takes away; those left over at the root are dropped.
    std::vector<const Element*> kept;
    int pending = 0;
    // For '/a/b/../c' the walk keeps 'c', counts '..' as one pending, drops 'b/' against it, then
    // keeps 'a/' and the root, giving '/a/c'.
    for (size_t k = elements.size(); k-- > 0;) {
        const Element& element = elements[k];
        const TChar* name = text + element.begin;
        const bool hasSeparator = element.end > element.begin + element.nameLength;
        bool isRoot = false;
        // Only the first element can be the root: a name holding a ':' such as 'C:', or the empty
        // name before a leading separator. It is kept whatever pending says, so '/../a' becomes
        // '/a'.
        if (k == 0) {
            for (int i = 0; i < element.nameLength; i += Step(name, i, element.nameLength)) {
                isRoot = isRoot || name[i] == ':';
            }
            isRoot = isRoot || (element.nameLength == 0 && hasSeparator);
        }
        if (isRoot) {
            kept.push_back(&element);
        } else if (IsName(name, element.nameLength, ".")) {
            continue;
        } else if (IsName(name, element.nameLength, "..")) {
            ++pending;
        } else if (element.nameLength == 0) {
            // A doubled separator names nothing and must not use up a pending '..', so this test
            // comes before the pending one.
            continue;
        } else if (pending > 0) {
            --pending;
        } else {
            kept.push_back(&element);
        }
    }

    Text<TChar> result;
    // kept was filled from the end, so reading it backwards restores the order. Each name brings
    // its own separator along.
    for (size_t k = kept.size(); k-- > 0;) {
        result.append(text + kept[k]->begin, static_cast<size_t>(kept[k]->end - kept[k]->begin));
    }
    if (EndsWithSeparator(text, length) && !EndsWithSeparator(result.c_str(), static_cast<int>(result.size()))) {
        result += text[length - 1];
    }
    CopyOut(result.c_str(), static_cast<int>(result.size()), out);
    Normalize(out);
}

template <typename TChar>
int UpperDifference(TChar a, TChar b);

template <>
int UpperDifference<char>(char a, char b)
{
    return static_cast<signed char>(StringTraits::ToUpper(a)) - static_cast<signed char>(StringTraits::ToUpper(b));
}

template <>
int UpperDifference<WChar>(WChar a, WChar b)
{
    return static_cast<uint16_t>(StringTraits::ToUpper(a)) - static_cast<uint16_t>(StringTraits::ToUpper(b));
}

template <typename TChar>
int RawDifference(TChar a, TChar b);

template <>
int RawDifference<char>(char a, char b)
{
    // Going through signed char gives the same order whether or not plain char is signed: bytes
    // above 127 sort before ASCII.
    return static_cast<signed char>(a) - static_cast<signed char>(b);
}

template <>
int RawDifference<WChar>(WChar a, WChar b)
{
    return static_cast<uint16_t>(a) - static_cast<uint16_t>(b);
}

// Single characters compare upper-cased (ASCII only, so a negative char
// never reaches the case table) with the two separators equal; the bytes of
// a double-byte character compare as they are.
template <typename TChar>
int CompareCanonicalTexts(const TChar* path1, const TChar* path2)
{
    const int length1 = StringTraits::StrLen(path1);
    const int length2 = StringTraits::StrLen(path2);
    for (int i = 0;;) {
        // At the end of a text the step is 1 and the character read is its terminator, so texts of
        // different length differ there at the latest and no read goes past a terminator.
        const int step1 = i < length1 ? Step(path1, i, length1) : 1;
        const int step2 = i < length2 ? Step(path2, i, length2) : 1;
        if (step1 == 1 && step2 == 1) {
            const int difference = UpperDifference(path1[i], path2[i]);
            if (difference != 0 && !(IsSeparator(path1[i]) && IsSeparator(path2[i]))) {
                return difference;
            }
            if (path1[i] == 0) {
                return 0;
            }
            ++i;
            continue;
        }
        // Reached when at least one side has a two-byte character. If only one does, the bytes
        // differ within the pair and the loop returns, so the index moves on by 2 only when both
        // sides hold the same two bytes.
        for (int k = 0; k < 2; ++k) {
            const int difference = RawDifference(path1[i + k], path2[i + k]);
            if (difference != 0 || path1[i + k] == 0) {
                return difference;
            }
        }
        i += 2;
    }
}

template <typename TChar>
int ComparePaths(const TChar* path1, const TChar* path2)
{
    TChar canonical1[PathTraits::MaxPath + 1];
    TChar canonical2[PathTraits::MaxPath + 1];
    // Relative paths are completed from the current directory, so the outcome can depend on the
    // process's state, and a canonical form longer than MaxPath throws.
    Canonicalize(path1, canonical1, static_cast<const TChar*>(nullptr));
    Canonicalize(path2, canonical2, static_cast<const TChar*>(nullptr));
    return CompareCanonicalTexts(canonical1, canonical2);
}

// Treats from as a directory and finds the way from it to the target. From '/a/b' to '/a/c' the
// loop stops at index 3 with lastCommon 2; the separator implied after 'b' adds one '..', and the
// target text from index 3 on completes '../c'. Neither text is canonicalised, and separators
// added here are '/'.
template <typename TChar>
GenericString<TChar> RelativePath(const TChar* from, int fromLength, const TChar* to, int toLength,
                                  CaseSensitivity cs)
{
    fromLength = Length(from, fromLength);
    toLength = Length(to, toLength);
    // A path that does not end with a separator has an implicit one just
    // past its end.
    const int fromExtent = fromLength + (EndsWithSeparator(from, fromLength) ? 0 : 1);
    const int toExtent = toLength + (EndsWithSeparator(to, toLength) ? 0 : 1);
    auto isBoundary = [](const TChar* text, int length, int i) {
        return i >= length || (IsSingle(text, i, length) && IsSeparator(text[i]));
    };

    int i = 0;
    int lastCommon = -1;
    while (i < fromExtent && i < toExtent) {
        const bool fromBoundary = isBoundary(from, fromLength, i);
        const bool toBoundary = isBoundary(to, toLength, i);
        if (fromBoundary && toBoundary) {
            lastCommon = i;
            ++i;
            continue;
        }
        if (fromBoundary || toBoundary) {
            break;
        }
        const int fromStep = Step(from, i, fromLength);
        if (fromStep != Step(to, i, toLength)) {
            break;
        }
        bool same = true;
        if (fromStep == 1) {
            same = StringTraits::Compare(from[i], to[i], cs) == 0;
        } else {
            same = from[i] == to[i] && from[i + 1] == to[i + 1];
        }
        if (!same) {
            break;
        }
        i += fromStep;
    }

    // Not even the first character agrees, as with two different drives, so the whole target is
    // returned.
    if (i == 0) {
        return GenericString<TChar>(to, toLength);
    }
    if (i >= fromExtent && i >= toExtent) {
        return GenericString<TChar>(detail::SelectCharLiteral<TChar>(".", ZV_W(".")));
    }

    Text<TChar> result;
    // Each boundary left in from, counting the implied one at its end, is one directory to climb
    // out of.
    for (int k = i; k < fromExtent; k += k < fromLength ? Step(from, k, fromLength) : 1) {
        if (isBoundary(from, fromLength, k)) {
            if (!result.empty()) {
                result += '/';
            }
            result += '.';
            result += '.';
        }
    }
    // Copying starts after the last common boundary, not at i: from '/a/bc' to '/a/bd' the loop
    // stops at 4, but the name to copy begins at 3.
    int targetBegin = lastCommon + 1;
    int targetEnd = toLength;
    if (EndsWithSeparator(to, toLength)) {
        --targetEnd;
    }
    // Nothing is left to copy when the target is an ancestor of from: '/a/b/c' to '/a/b' is just
    // '..'.
    if (targetBegin < targetEnd) {
        if (!result.empty()) {
            result += '/';
        }
        result.append(to + targetBegin, static_cast<size_t>(targetEnd - targetBegin));
    }
    return GenericString<TChar>(result.c_str(), static_cast<int>(result.size()));
}

}  // namespace

bool PathTraits::IsAbsolutePath(const char* path, int length)
{
    return IsAbsolute(path, length);
}

bool PathTraits::IsAbsolutePath(const WChar* path, int length)
{
    return IsAbsolute(path, length);
}

bool PathTraits::IsRootPath(const char* path)
{
    return IsRoot(path, Length(path, -1));
}

bool PathTraits::IsRootPath(const WChar* path)
{
    return IsRoot(path, Length(path, -1));
}

bool PathTraits::EndWithSeparator(const char* path, int length)
{
    ZV_ASSERT(path != nullptr);
    return EndsWithSeparator(path, Length(path, length));
}

bool PathTraits::EndWithSeparator(const WChar* path, int length)
{
    ZV_ASSERT(path != nullptr);
    return EndsWithSeparator(path, Length(path, length));
}

GenericStringRef<char> PathTraits::GetDirectoryPath(const char* path)
{
    return DirectoryPath(path);
}

GenericStringRef<WChar> PathTraits::GetDirectoryPath(const WChar* path)
{
    return DirectoryPath(path);
}

const char* PathTraits::GetFileName(const char* path)
{
    return FileName(path);
}

const WChar* PathTraits::GetFileName(const WChar* path)
{
    return FileName(path);
}

void PathTraits::GetFileNameWithoutExtension(const char* path, char* outPath)
{
    FileNameWithoutExtension(path, outPath);
}

void PathTraits::GetFileNameWithoutExtension(const WChar* path, WChar* outPath)
{
    FileNameWithoutExtension(path, outPath);
}

void PathTraits::GetExtension(const char* path, char* outExt)
{
    GenericStringRef<char> view;
    // This form includes the dot and stops at a colon. The view form does not stop there, so the
    // two differ for a path such as 'a.b:c'.
    ExtensionView(path, true, true, &view);
    CopyOut(view.GetBegin(), view.GetLength(), outExt);
}

void PathTraits::GetExtension(const WChar* path, WChar* outExt)
{
    GenericStringRef<WChar> view;
    ExtensionView(path, true, true, &view);
    CopyOut(view.GetBegin(), view.GetLength(), outExt);
}

void PathTraits::GetExtension(const char* path, bool withDot, GenericStringRef<char>* outExt)
{
    ExtensionView(path, withDot, false, outExt);
}

void PathTraits::GetExtension(const WChar* path, bool withDot, GenericStringRef<WChar>* outExt)
{
    ExtensionView(path, withDot, false, outExt);
}

int PathTraits::Combine(const char* path1, int length1, const char* path2, int length2, char* outPath,
                        int outLength)
{
    return CombineInto(path1, length1, path2, length2, outPath, outLength);
}

int PathTraits::Combine(const WChar* path1, int length1, const WChar* path2, int length2, WChar* outPath,
                        int outLength)
{
    return CombineInto(path1, length1, path2, length2, outPath, outLength);
}

void PathTraits::CanonicalizePath(const char* path, char* outPath, const char* currentDirectory)
{
    Canonicalize(path, outPath, currentDirectory);
}

void PathTraits::CanonicalizePath(const WChar* path, WChar* outPath, const WChar* currentDirectory)
{
    Canonicalize(path, outPath, currentDirectory);
}

void PathTraits::NormalizeSeparator(char* text)
{
    Normalize(text);
}

void PathTraits::NormalizeSeparator(WChar* text)
{
    Normalize(text);
}

int PathTraits::Compare(const char* path1, const char* path2)
{
    return ComparePaths(path1, path2);
}

int PathTraits::Compare(const WChar* path1, const WChar* path2)
{
    return ComparePaths(path1, path2);
}

int PathTraits::CompareCanonical(const char* path1, const char* path2)
{
    // No canonicalising and no current directory here: both texts must already be canonical, or
    // '.' and '..' compare as ordinary names.
    return CompareCanonicalTexts(path1, path2);
}

int PathTraits::CompareCanonical(const WChar* path1, const WChar* path2)
{
    return CompareCanonicalTexts(path1, path2);
}

GenericString<char> PathTraits::GetRelativePath(const char* from, int fromLength, const char* to, int toLength,
                                                CaseSensitivity cs)
{
    return RelativePath(from, fromLength, to, toLength, cs);
}

GenericString<WChar> PathTraits::GetRelativePath(const WChar* from, int fromLength, const WChar* to, int toLength,
                                                 CaseSensitivity cs)
{
    return RelativePath(from, fromLength, to, toLength, cs);
}

}  // namespace zv
