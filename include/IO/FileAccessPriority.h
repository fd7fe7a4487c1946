#pragma once

#include <cstdint>

namespace zv {

// Where the plain directory stands in the file manager's search list. The
// file manager treats every value other than 0 and 1 as ArchiveOnly.
enum class FileAccessPriority : int32_t
{
    ArchiveFirst = 0,    // searched after every archive
    DirectoryFirst = 1,  // searched before them
    ArchiveOnly = 2,     // not searched
};

}  // namespace zv
