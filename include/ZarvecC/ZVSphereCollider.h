/* ZarvecC SphereCollider functions: a sphere of the physics layer. */
#ifndef ZARVECC_ZVSPHERECOLLIDER_H
#define ZARVECC_ZVSPHERECOLLIDER_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reserved entry points: they create no object. They read and write none
 * of their arguments, add nothing to the handle table and return ZV_OK,
 * before and after initialisation alike. */
ZV_API ZVResult ZV_CALL ZVSphereCollider_Create(float radius, ZVHandle* outSphereCollider);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVSphereCollider_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVSPHERECOLLIDER_H */
