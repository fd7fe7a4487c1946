#pragma once

#include <cstdint>

namespace zv {

// What a scene node is, as its GetSceneNodeType answers.
enum class SceneNodeType : int32_t
{
    SceneNode = 0,
    VisualNode = 1,
};

}  // namespace zv
