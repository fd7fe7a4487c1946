#pragma once

#include "Base/Array.h"
#include "Text/GenericString.h"

namespace zv {

class DirectoryUtils
{
public:
    // The full paths of the files (not directories) in the directory that
    // match the wildcard pattern ("*" when null), each as the directory, one
    // separator and the name. A pattern that matches nothing gives an empty
    // array; a directory that cannot be searched raises zv::Win32Exception.
    static Array<GenericString<char>> GetAllFiles(const char* directoryPath, const char* pattern = nullptr);
};

}  // namespace zv
