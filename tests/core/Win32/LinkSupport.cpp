#include "LinkSupport.h"

#include <windows.h>

namespace zvtest {

bool CreateDirectoryLink(const std::string& target, const std::string& link)
{
    // Unprivileged creation needs developer mode. Wine 8 reports success
    // and makes nothing, so the link is looked for afterwards.
    const DWORD flags = SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2;
    if (::CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) == 0) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesA(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace zvtest
