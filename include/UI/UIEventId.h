#pragma once

#include <cstdint>

namespace zv {
namespace detail {

// The ids a layout view hands to UIElement::OnEvent. 8 is not used; the
// wheel (4) reaches no handler.
enum class UIEventId : int32_t
{
    MouseMove = 1,
    MouseDown = 2,
    MouseUp = 3,
    MouseWheel = 4,
    KeyDown = 5,
    KeyUp = 6,
    TextInput = 7,
    MouseEnter = 9,
    MouseLeave = 10,
};

}  // namespace detail
}  // namespace zv
