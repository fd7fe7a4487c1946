/* ZarvecC PlaneCollider functions: an infinite plane through the origin of the physics layer. */
#ifndef ZARVECC_ZVPLANECOLLIDER_H
#define ZARVECC_ZVPLANECOLLIDER_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reserved entry points: they create no object. They read and write none
 * of their arguments, add nothing to the handle table and return ZV_OK,
 * before and after initialisation alike. */
ZV_API ZVResult ZV_CALL ZVPlaneCollider_Create(float x, float y, float z, ZVHandle* outPlaneCollider);
ZV_API ZVResult ZV_CALL ZVPlaneCollider_CreateVec3(const ZVVector3* vector, ZVHandle* outPlaneCollider);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVPlaneCollider_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVPLANECOLLIDER_H */
