/* ZarvecC internal helpers for bindings: text conversion. */
#ifndef ZARVECC_ZVINTERNAL_H
#define ZARVECC_ZVINTERNAL_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The UTF-8 form (NUL-terminated, no signature) of system-code-page text; a
 * negative length means up to the NUL. Valid until the next call or
 * ZVEngine_Terminate; null when the text cannot be converted. */
ZV_API const char* ZV_CALL ZVInternal_ConvertToUTF8String(const char* text, int length);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVINTERNAL_H */
