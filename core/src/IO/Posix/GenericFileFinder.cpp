/*
 * Walks the entries of one directory, one name at a time, for narrow and wide text. The
 * constructor opens the directory and already fetches the first name; each Next fetches another
 * and hands it to the base class, or null once there are none left. Search owns the directory
 * stream and the current name, and no pattern filtering takes place here.
 */
#include "IO/GenericFileFinder.h"

#include "Base/Exception.h"
#include "Base/PlatformText.h"
#include "Base/Posix/SystemError.h"
#include "IO/Posix/PosixPath.h"
#include "IO/SearchPattern.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#include <dirent.h>

namespace zv {

// The directory stream of opendir; names arrive in the system code page and
// are converted for the wide finder.
template <typename TChar>
struct GenericFileFinder<TChar>::Search
{
    DIR* directory = nullptr;
    // Held here, not in Read, because SetCurrentFileName is given a pointer to it. The next Read
    // overwrites it.
    std::basic_string<TChar> name;

    ~Search()
    {
        // The directory is still null when the constructor throws after a failed opendir, and
        // closedir must not get null.
        if (directory != nullptr) {
            closedir(directory);
        }
    }

    // The next name other than "." and ".."; false at the end.
    bool Read()
    {
        for (;;) {
            errno = 0;
            const dirent* entry = readdir(directory);
            if (entry == nullptr) {
                return false;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                continue;
            }
            if constexpr (std::is_same_v<TChar, char>) {
                name = entry->d_name;
            } else if (!detail::SystemToWide(entry->d_name, std::strlen(entry->d_name), name)) {
                // A name that cannot be converted is skipped and the walk goes on.
                continue;
            }
            return true;
        }
    }
};

template <typename TChar>
GenericFileFinder<TChar>::GenericFileFinder(const GenericStringRef<TChar>& directoryPath)
    : GenericFileFinderBase<TChar>(directoryPath), mSearch(std::make_unique<Search>())
{
    TChar pattern[PathTraits::MaxPath];
    detail::BuildSearchPattern(directoryPath, pattern);
    // The pattern's directory part: everything before the final '*'.
    std::basic_string<TChar> directory(pattern, static_cast<size_t>(StringTraits::StrLen(pattern) - 1));
    const std::string narrow = detail::ToPosixPath(directory.c_str());
    mSearch->directory = opendir(narrow.empty() ? "/" : narrow.c_str());
    if (mSearch->directory == nullptr) {
        ZV_THROW(Win32Exception(detail::WindowsDirectoryErrorFromErrno(errno)));
    }
    // A directory without entries is no error: no name is set.
    if (mSearch->Read()) {
        this->SetCurrentFileName(mSearch->name.c_str());
    }
}

// Defined here because destroying mSearch needs the complete Search type.
template <typename TChar>
GenericFileFinder<TChar>::~GenericFileFinder() = default;

template <typename TChar>
bool GenericFileFinder<TChar>::Next()
{
    // At the end the null name replaces the last one, so IsWorking does not go by a stale name.
    if (mSearch->directory != nullptr && mSearch->Read()) {
        this->SetCurrentFileName(mSearch->name.c_str());
    } else {
        this->SetCurrentFileName(nullptr);
    }
    return this->IsWorking();
}

// The template's members are defined in this source file, so other files can link only to these
// two instances.
template class GenericFileFinder<char>;
template class GenericFileFinder<WChar>;

}  // namespace zv
