/* ZarvecC string transfer (ZCSInternal, ZHSPInternal) for bindings. */
#ifndef ZARVECC_ZVSTRINGTRANSFER_H
#define ZARVECC_ZVSTRINGTRANSFER_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* String transfer for bindings that hold engine text as an integer. The
 * length excludes the NUL; the CS copy writes length + 1 bytes with the NUL,
 * the HSP copy exactly length bytes. Null pointers are ignored. */
ZV_API void ZV_CALL ZCSInternal_GetIntPtrStringLength(const char* text, int* outLength);
ZV_API void ZV_CALL ZCSInternal_GetIntPtrString(const char* text, char* destination);
ZV_API void ZV_CALL ZHSPInternal_GetIntPtrStringLength(const char* text, int* outLength);
ZV_API void ZV_CALL ZHSPInternal_GetIntPtrString(const char* text, char* destination);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVSTRINGTRANSFER_H */
