#pragma once

#include "Base/Common.h"

#include <string>

namespace zv::detail {

// Engine paths may separate with backslashes, as Windows paths do; the
// kernel knows only '/'. UTF-8, the system code page here, has no multi-byte
// character with a 0x5C byte, so every backslash byte is a separator.
inline std::string ToPosixPath(const char* path)
{
    std::string text = path != nullptr ? path : "";
    for (char& ch : text) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    return text;
}

// Wide paths are converted to UTF-8 first; an invalid one gives the empty
// path, which every system call refuses.
std::string ToPosixPath(const WChar* path);

}  // namespace zv::detail
