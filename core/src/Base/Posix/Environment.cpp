/*
 * Finds the application data and temporary folders from environment variables and writes the path
 * to the caller's buffer, narrow or UTF-16. Both overloads share one helper, expect room for
 * MaxPathLength characters and leave the buffer untouched for other folders.
 */
#include "Base/Environment.h"

#include "Base/PlatformText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zv {
namespace {

// The XDG folders stand in for the Windows ones: the user's data folder for
// application data, TMPDIR or /tmp for temporary files.
std::string SpecialFolderText(SpecialFolder folder)
{
    if (folder == SpecialFolder::ApplicationData) {
        const char* data = std::getenv("XDG_DATA_HOME");
        // A relative value is ignored, as the XDG rules ask, and HOME is used instead.
        if (data != nullptr && data[0] == '/') {
            return data;
        }
        const char* home = std::getenv("HOME");
        return std::string(home != nullptr ? home : "") + "/.local/share";
    }
    if (folder == SpecialFolder::Temporary) {
        const char* temp = std::getenv("TMPDIR");
        std::string path = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
        // The temporary path ends in one added slash if it has none: /var/tmp becomes /var/tmp/.
        if (path.back() != '/') {
            path += '/';
        }
        return path;
    }
    return std::string();
}

}  // namespace

void Environment::GetSpecialFolderPath(SpecialFolder folder, char* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    const std::string path = SpecialFolderText(folder);
    if (folder == SpecialFolder::ApplicationData || folder == SpecialFolder::Temporary) {
        std::snprintf(buffer, MaxPathLength, "%s", path.c_str());
    }
}

void Environment::GetSpecialFolderPath(SpecialFolder folder, WChar* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    if (folder != SpecialFolder::ApplicationData && folder != SpecialFolder::Temporary) {
        return;
    }
    detail::WideString wide;
    const std::string path = SpecialFolderText(folder);
    // A path that cannot be converted, or leaves no room for the terminator, becomes an empty
    // string rather than a cut one.
    if (!detail::SystemToWide(path.data(), path.size(), wide) || wide.size() >= MaxPathLength) {
        wide.clear();
    }
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
}

}  // namespace zv
