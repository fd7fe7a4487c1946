#pragma once

#include "Math/Vector4.h"

namespace zv {

// What every effect shader takes from the scene graph at the start of a
// render: the clocks and the mouse in the view's -1 to 1 coordinates, y
// downward. A button state is (press x, press y, 1 when pressed else 0,
// press time).
struct MMESceneParams
{
    float time = 0.0f;
    float elapsedTime = 0.0f;
    Vector4 mousePosition;
    Vector4 leftMouseDown;
    Vector4 middleMouseDown;
    Vector4 rightMouseDown;
};

}  // namespace zv
