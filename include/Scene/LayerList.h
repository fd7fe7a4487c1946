#pragma once

#include "Graphics/ViewportLayer.h"
#include "Scene/RefObjectList.h"

namespace zv {

// The layers that belong to one scene graph, one reference each. Nothing
// in the engine adds to it yet; it is emptied with its graph.
class LayerList : public RefObjectListBase<ViewportLayer>
{
};

}  // namespace zv
