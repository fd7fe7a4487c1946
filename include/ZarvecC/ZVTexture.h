/* ZarvecC Texture functions: what every texture reports. */
#ifndef ZARVECC_ZVTEXTURE_H
#define ZARVECC_ZVTEXTURE_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the size of the device texture. ZV_ERR_ARGUMENT for handle 0, a
 * handle of another kind or a null outSize. */
ZV_API ZVResult ZV_CALL ZVTexture_GetSize(ZVHandle texture, ZVSize* outSize);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVTexture_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVTEXTURE_H */
