#pragma once

#include "Base/Array.h"
#include "Base/Size.h"
#include "Graphics/Text/TextLayoutResultItem.h"

namespace zv {

// What a layout produced: the area the text covers and, unless only
// measured, its characters in text order.
struct TextLayoutOutput
{
    Size AreaSize;
    Array<TextLayoutResultItem> Items;
};

}  // namespace zv
