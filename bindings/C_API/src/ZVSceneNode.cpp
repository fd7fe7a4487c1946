/*
 * Reads and writes the visible flag and position of scene nodes that C callers know by handle. A
 * zero handle or null pointer is refused before Guarded is entered; inside it, ObjectOf finds the
 * object and checks it against the requested type, and a failure there comes back as a result
 * code. Values cross the border through Load and Store.
 */
#include "ZarvecC/ZVSceneNode.h"

#include "ExportGuard.h"
#include "GraphicsAccess.h"
#include "MathInterop.h"

#include "Scene/SceneNode.h"
#include "Scene/VisualNode.h"

using namespace zv;
using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVSceneNode_SetVisible(ZVHandle sceneNode, ZVBool visible)
{
    if (sceneNode == 0) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // Only a drawn node has a visible flag to write.
        ObjectOf<VisualNode>(sceneNode, "drawn scene node").SetVisible(visible != ZV_FALSE);
        return ZV_OK;
    });
}

// Asks any SceneNode, while ZVSceneNode_SetVisible needs a VisualNode, so a node can answer this
// query and still refuse the setter.
ZV_API ZVResult ZV_CALL ZVSceneNode_IsVisible(ZVHandle sceneNode, ZVBool* outVisible)
{
    if (sceneNode == 0 || outVisible == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // Held in a local first, so a failed lookup leaves the caller's variable untouched.
        const bool visible = ObjectOf<SceneNode>(sceneNode, "scene node").IsVisible();
        *outVisible = visible ? ZV_TRUE : ZV_FALSE;
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVSceneNode_SetPosition(ZVHandle sceneNode, const ZVVector3* position)
{
    if (sceneNode == 0 || position == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        ObjectOf<SceneNode>(sceneNode, "scene node").SetPosition(Load(position));
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVSceneNode_GetPosition(ZVHandle sceneNode, ZVVector3* outPosition)
{
    if (sceneNode == 0 || outPosition == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        const Vector3 position = ObjectOf<SceneNode>(sceneNode, "scene node").GetPosition();
        Store(outPosition, position);
        return ZV_OK;
    });
}

ZV_API void ZV_CALL ZVSceneNode_SetBindingTypeInfo(void* data)
{
    // There is no result code to return, so GuardedValue is given a dummy 0 that is then dropped.
    GuardedValue(0, [&] {
        SceneNode::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
