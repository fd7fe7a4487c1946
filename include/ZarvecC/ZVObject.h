/* ZarvecC object functions: references, binding data and user data of handles. */
#ifndef ZARVECC_ZVOBJECT_H
#define ZARVECC_ZVOBJECT_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Handles: each handle keeps a count of the caller's references, up to
 * INT_MAX (a further ZVObject_AddRef returns ZV_ERR_OUT_OF_RANGE); the
 * engine object goes when that count reaches 0. Handles are never reused;
 * a released handle's slot is empty: its count reads 0 and it keeps no
 * user data. */
ZV_API ZVResult ZV_CALL ZVObject_Release(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVObject_AddRef(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVObject_GetRefCount(ZVHandle handle, int* outCount);
/* The binding data stored for the object's own class; null for a handle
 * without a live object. */
ZV_API void* ZV_CALL ZVObject_GetBindingTypeData(ZVHandle handle);
/* The handle's slot, whose first field is the engine object's address; it
 * stays valid while the handle is held. Null for a handle that was never
 * issued or was released, and for one outside the table. */
ZV_API void* ZV_CALL ZVObject_GetInternalObject(ZVHandle handle);
ZV_API void ZV_CALL ZVObject_SetUserData(ZVHandle handle, intptr_t userData);
ZV_API intptr_t ZV_CALL ZVObject_GetUserData(ZVHandle handle);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVOBJECT_H */
