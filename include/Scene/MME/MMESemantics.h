#pragma once

#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

// The semantics an effect variable may carry, by index; index 0, "NONE",
// stands for no semantic.
constexpr int MMESemanticCount = 55;

// The row's text, or null outside the table.
const char* GetMMESemanticName(int index);
// Case-insensitive; 0 for an empty or unknown semantic.
int FindMMESemantic(const String& semantic);

}  // namespace zv
