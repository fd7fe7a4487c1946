#pragma once

#include <string>

namespace zvtest {

// Makes link a directory link (a symbolic link, or a junction on Windows)
// to target; false where the system or its user cannot make one.
bool CreateDirectoryLink(const std::string& target, const std::string& link);

}  // namespace zvtest
