/* ZarvecC Sprite functions: the texture a sprite shows. */
#ifndef ZARVECC_ZVSPRITE_H
#define ZARVECC_ZVSPRITE_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the texture on the sprite; texture 0 removes the sprite's texture.
 * ZV_ERR_ARGUMENT for sprite handle 0 or a handle of another kind. */
ZV_API ZVResult ZV_CALL ZVSprite_SetTexture(ZVHandle sprite, ZVHandle texture);
/* Writes the handle of the sprite's texture, or 0 when it has none; the
 * handle's count is not changed. ZV_ERR_ARGUMENT for handle 0, a handle of
 * another kind or a null outTexture. */
ZV_API ZVResult ZV_CALL ZVSprite_GetTexture(ZVHandle sprite, ZVHandle* outTexture);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVSprite_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVSPRITE_H */
