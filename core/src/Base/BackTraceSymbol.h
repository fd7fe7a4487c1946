#pragma once

#include "Base/BackTrace.h"

#include <cstddef>
#include <string>

namespace zv {

// What the platform's symbol look-up found for one address; empty strings
// and a zero line stand for unknown parts.
struct BackTrace::SymbolInfo
{
    std::string module;
    std::string symbol;
    std::string file;
    int line = 0;
    ptrdiff_t offset = 0;
};

}  // namespace zv
