#include "IO/Posix/PosixPath.h"

#include "IO/PathConversion.h"
#include "Text/StringTraits.h"

#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace zv::detail {

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Names compare as engine paths do: single-byte characters without case,
// the bytes of a double-byte character as they are.
bool SameNameIgnoringCase(const char* a, const char* b)
{
    const size_t length = std::strlen(a);
    if (length != std::strlen(b)) {
        return false;
    }
    for (size_t i = 0; i < length;) {
        size_t step = static_cast<size_t>(CharLength(a + i));
        if (step == 0 || step > length - i) {
            step = 1;
        }
        if (step == 1) {
            if (StringTraits::ToUpper(a[i]) != StringTraits::ToUpper(b[i])) {
                return false;
            }
        } else if (std::memcmp(a + i, b + i, step) != 0) {
            return false;
        }
        i += step;
    }
    return true;
}

// The entry of the directory (empty: the current one) whose name matches
// ignoring case; of several, the first in byte order, so that the choice
// does not depend on the order the directory lists them in.
bool FindEntryIgnoringCase(const std::string& directory, const std::string& name, std::string* found)
{
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool any = false;
    while (const dirent* entry = readdir(dir)) {
        if (SameNameIgnoringCase(entry->d_name, name.c_str()) && (!any || *found > entry->d_name)) {
            *found = entry->d_name;
            any = true;
        }
    }
    closedir(dir);
    return any;
}

// The path as written when it names something; otherwise each step that
// does not exist as written is matched without case in its directory, as
// the engine's paths are meant for a file system that ignores case. From
// the first step that matches nothing the rest stays as written, so that
// a new file is made where the existing directories are.
std::string ResolveCase(const std::string& path)
{
    if (path.empty() || Exists(path)) {
        return path;
    }
    std::string resolved;
    size_t begin = 0;
    if (path[0] == '/') {
        resolved = "/";
        begin = 1;
    }
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string name = path.substr(begin, end - begin);
        if (!name.empty() && name != "." && name != ".." && !Exists(resolved + name)) {
            std::string match;
            if (!FindEntryIgnoringCase(resolved, name, &match)) {
                return resolved + path.substr(begin);
            }
            resolved += match;
        } else {
            resolved += name;
        }
        if (end < path.size()) {
            resolved += '/';
        }
        begin = end + 1;
    }
    return resolved;
}

}  // namespace

std::string ToPosixPath(const char* path)
{
    std::string text = path != nullptr ? path : "";
    for (size_t i = 0; i < text.size(); i += static_cast<size_t>(CharLength(text.c_str() + i))) {
        if (text[i] == '\\') {
            text[i] = '/';
        }
    }
    return ResolveCase(text);
}

std::string ToPosixPath(const WChar* path)
{
    std::string narrow;
    const int length = path != nullptr ? StringTraits::StrLen(path) : 0;
    if (!WideToSystem(path, static_cast<size_t>(length), narrow)) {
        return std::string();
    }
    return ToPosixPath(narrow.c_str());
}

}  // namespace zv::detail
