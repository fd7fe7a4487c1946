/* ZarvecC version functions. */
#ifndef ZARVECC_ZVVERSION_H
#define ZARVECC_ZVVERSION_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Version. A null out-pointer leaves the call without effect. */
ZV_API void ZV_CALL ZVVersion_GetMajor(int* outMajor);
ZV_API void ZV_CALL ZVVersion_GetMinor(int* outMinor);
ZV_API void ZV_CALL ZVVersion_GetRevision(int* outRevision);
ZV_API void ZV_CALL ZVVersion_GetBuild(int* outBuild);
ZV_API void ZV_CALL ZVVersion_GetString(const char** outText);
ZV_API void ZV_CALL ZVVersion_IsAtLeast(int major, int minor, int revision, ZVBool* outResult);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVVERSION_H */
