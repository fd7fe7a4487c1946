/* ZarvecC error functions: the last failure's code and message. */
#ifndef ZARVECC_ZVERROR_H
#define ZARVECC_ZVERROR_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Last error: the code and message of the last failed call. A successful
 * call leaves them as they are. The message stays valid until the next
 * failure or ZVEngine_Terminate; it is null before any failure. */
ZV_API ZVResult ZV_CALL ZVError_GetLastErrorCode(void);
ZV_API void ZV_CALL ZVError_GetLastErrorMessage(const char** outMessage);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVERROR_H */
