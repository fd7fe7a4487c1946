/* ZarvecC Sprite2D functions: pictures in the screen's 2D scene. */
#ifndef ZARVECC_ZVSPRITE2D_H
#define ZARVECC_ZVSPRITE2D_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Creates a sprite without texture in the default 2D scene; its position is
 * its top-left pixel. The scene keeps the sprite while its handle lives:
 * once the handle is released the sprite leaves the scene at the next
 * frame. ZV_ERR_ARGUMENT for a null outSprite2D; nothing is created then. */
ZV_API ZVResult ZV_CALL ZVSprite2D_Create(ZVHandle* outSprite2D);
/* As ZVSprite2D_Create, showing the texture (0: none) at its own size.
 * ZV_ERR_ARGUMENT also for a handle of another kind. */
ZV_API ZVResult ZV_CALL ZVSprite2D_CreateFromTexture(ZVHandle texture, ZVHandle* outSprite2D);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVSprite2D_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVSPRITE2D_H */
