/* ZarvecC BoxCollider functions: a box of the physics layer. */
#ifndef ZARVECC_ZVBOXCOLLIDER_H
#define ZARVECC_ZVBOXCOLLIDER_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reserved entry points: they create no object. They read and write none
 * of their arguments, add nothing to the handle table and return ZV_OK,
 * before and after initialisation alike. */
ZV_API ZVResult ZV_CALL ZVBoxCollider_Create(const ZVVector3* vector, ZVHandle* outBoxCollider);
ZV_API ZVResult ZV_CALL ZVBoxCollider_CreateXYZ(float x, float y, float z, ZVHandle* outBoxCollider);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVBoxCollider_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVBOXCOLLIDER_H */
