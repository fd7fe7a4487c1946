/*
 * Lists the files directly inside a directory that match a pattern, each name prefixed with the
 * directory path; subdirectories are left out and not entered. A null directory is treated as an
 * empty path and a null pattern as "*".
 */
#include "IO/DirectoryUtils.h"

#include "Base/Exception.h"
#include "IO/PathName.h"

#include <windows.h>

namespace zv {

Array<GenericString<char>> DirectoryUtils::GetAllFiles(const char* directoryPath, const char* pattern)
{
    const PathName directory(directoryPath != nullptr ? directoryPath : "");
    const GenericString<char> prefix = directory.GetWithEndSeparator().GetString();
    const PathName search(directory, pattern != nullptr ? pattern : "*");
    Array<GenericString<char>> files;
    WIN32_FIND_DATAA data{};
    HANDLE handle = ::FindFirstFileA(search.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A search that matches nothing is an empty result, while other failures, such as a
        // missing directory, throw.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
            return files;
        }
        ZV_THROW(Win32Exception(error));
    }
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            files.Add(prefix + data.cFileName);
        }
    } while (::FindNextFileA(handle, &data));
    ::FindClose(handle);
    return files;
}

}  // namespace zv
