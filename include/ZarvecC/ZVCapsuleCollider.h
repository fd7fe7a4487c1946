/* ZarvecC CapsuleCollider functions: a capsule of the physics layer. */
#ifndef ZARVECC_ZVCAPSULECOLLIDER_H
#define ZARVECC_ZVCAPSULECOLLIDER_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reserved entry points: they create no object. They read and write none
 * of their arguments, add nothing to the handle table and return ZV_OK,
 * before and after initialisation alike. */
ZV_API ZVResult ZV_CALL ZVCapsuleCollider_Create(float radius, float height, ZVHandle* outCapsuleCollider);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVCapsuleCollider_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVCAPSULECOLLIDER_H */
