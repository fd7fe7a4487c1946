#pragma once

#include "Base/Common.h"

#include <string>

namespace zv::detail {

// Engine paths may separate with backslashes, as Windows paths do; the
// kernel knows only '/'. A backslash byte that is the trail byte of a
// double-byte character of the system code page stays as it is. Engine
// paths are also meant for a file system that ignores case: a path that
// names nothing as written has each missing step matched without case.
std::string ToPosixPath(const char* path);

// Wide paths are converted to the system code page first; an invalid one
// gives the empty path, which every system call refuses.
std::string ToPosixPath(const WChar* path);

}  // namespace zv::detail
