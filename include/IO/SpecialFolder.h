#pragma once

#include "Base/Enum.h"

#include <cstdint>

namespace zv {

// A folder that the system names for the user: its roaming application
// data, or the temporary folder.
class SpecialFolder : public Enum
{
public:
    enum : int32_t
    {
        ApplicationData = 0,
        Temporary = 1,
    };

    ZV_ENUM_CLASS_MEMBERS(SpecialFolder);
};

// What a special-folder query does when the folder does not exist:
// 0 answers an empty path, any other value creates the folder.
using SpecialFolderOption = int32_t;

}  // namespace zv
