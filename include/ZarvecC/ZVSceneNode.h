/* ZarvecC SceneNode functions: placing and showing the nodes of a scene. */
#ifndef ZARVECC_ZVSCENENODE_H
#define ZARVECC_ZVSCENENODE_H

#include <ZarvecC/ZVBase.h>
#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shows or hides a drawn node (a sprite). ZV_ERR_ARGUMENT for handle 0, a
 * handle of another kind or a node that is never drawn. */
ZV_API ZVResult ZV_CALL ZVSceneNode_SetVisible(ZVHandle sceneNode, ZVBool visible);
/* Writes ZV_TRUE for a visible drawn node, ZV_FALSE otherwise. */
ZV_API ZVResult ZV_CALL ZVSceneNode_IsVisible(ZVHandle sceneNode, ZVBool* outVisible);
/* The node's position relative to its parent. ZV_ERR_ARGUMENT for handle 0,
 * a handle of another kind or a null pointer; nothing is read or written
 * then. */
ZV_API ZVResult ZV_CALL ZVSceneNode_SetPosition(ZVHandle sceneNode, const ZVVector3* position);
ZV_API ZVResult ZV_CALL ZVSceneNode_GetPosition(ZVHandle sceneNode, ZVVector3* outPosition);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVSceneNode_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVSCENENODE_H */
