#pragma once

#include "Scene/RefObjectList.h"

namespace zv {

class SceneNode;

// The children of a scene node.
class SceneNodeRefList : public RefObjectListBase<SceneNode>
{
};

}  // namespace zv
