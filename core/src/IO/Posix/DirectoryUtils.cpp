/*
 * Lists the entries of one directory whose names match a wildcard, leaving out subdirectories.
 * Each result is the directory's path with its end separator, followed by the entry's name, in the
 * order readdir gives them, which is not sorted.
 */
#include "IO/DirectoryUtils.h"

#include "Base/Exception.h"
#include "Base/Posix/SystemError.h"
#include "IO/PathName.h"
#include "IO/Posix/PosixPath.h"

#include <cerrno>
#include <string>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace zv {

Array<GenericString<char>> DirectoryUtils::GetAllFiles(const char* directoryPath, const char* pattern)
{
    const PathName directory(directoryPath != nullptr ? directoryPath : "");
    const std::string prefix = directory.GetWithEndSeparator().ToStdString();
    Array<GenericString<char>> files;
    const std::string posixDirectory = detail::ToPosixPath(directory.c_str());
    DIR* search = opendir(posixDirectory.empty() ? "/" : posixDirectory.c_str());
    if (search == nullptr) {
        ZV_THROW(Win32Exception(detail::WindowsDirectoryErrorFromErrno(errno)));
    }
    // Windows wildcards ignore case; so does the match here.
    const char* wildcard = pattern != nullptr ? pattern : "*";
    while (const dirent* entry = readdir(search)) {
        if (fnmatch(wildcard, entry->d_name, FNM_CASEFOLD) != 0) {
            continue;
        }
        const std::string path = prefix + entry->d_name;
        struct stat info {};
        // stat follows links, so a link to a directory is left out too, as are "." and "..". An
        // entry whose stat fails, such as a dangling link, stays in the list.
        if (stat(detail::ToPosixPath(path.c_str()).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        files.Add(GenericString<char>(path.c_str(), static_cast<int>(path.size())));
    }
    closedir(search);
    return files;
}

}  // namespace zv
