/* ZarvecC engine functions: start-up, frames and termination. */
#ifndef ZARVECC_ZVENGINE_H
#define ZARVECC_ZVENGINE_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Engine: initialise once, update once per frame until *outRequested is
 * ZV_FALSE, terminate. Before initialisation and after termination the
 * frame functions return ZV_ERR_INVALID_OPERATION. A start-up that fails
 * leaves nothing of what it made: calling it again starts afresh, and until
 * a start-up succeeds ZVEngine_UpdateFrame returns the failure's code. */
ZV_API ZVResult ZV_CALL ZVEngine_Initialize(void);
ZV_API ZVResult ZV_CALL ZVEngine_InitializeAudio(void);
/* Writes ZV_TRUE while the engine goes on, ZV_FALSE once the end was requested. */
ZV_API ZVResult ZV_CALL ZVEngine_UpdateFrame(ZVBool* outRequested);
ZV_API ZVResult ZV_CALL ZVEngine_IsEndRequested(ZVBool* outRequested);
ZV_API void ZV_CALL ZVEngine_Terminate(void);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVENGINE_H */
