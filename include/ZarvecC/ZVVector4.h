/* ZarvecC four-component vector functions. */
#ifndef ZARVECC_ZVVECTOR4_H
#define ZARVECC_ZVVECTOR4_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* C-callable setter that writes four floats into a vector owned by the caller, returning ZVResult. */
ZV_API ZVResult ZV_CALL ZVVector4_Set(ZVVector4* vec, float x, float y, float z, float w);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVVECTOR4_H */
