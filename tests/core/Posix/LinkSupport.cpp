/*
 * Makes the link with POSIX symlink, which does not require target to exist.
 */
#include "LinkSupport.h"

#include <unistd.h>

namespace zvtest {

bool CreateDirectoryLink(const std::string& target, const std::string& link)
{
    return symlink(target.c_str(), link.c_str()) == 0;
}

}  // namespace zvtest
