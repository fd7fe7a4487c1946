/* ZarvecC sound-listener functions: the ear of 3D sound, in world units. */
#ifndef ZARVECC_ZVSOUNDLISTENER_H
#define ZARVECC_ZVSOUNDLISTENER_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Places and orients the listener that 3D sounds are heard from. No call takes a handle, so all of
   them address one shared listener, unlike the emitter setters of ZVSound.h, which act on one
   sound. */
ZV_API ZVResult ZV_CALL ZVSoundListener_SetPosition(const ZVVector3* position);
ZV_API ZVResult ZV_CALL ZVSoundListener_SetPositionXYZ(float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVSoundListener_SetDirection(const ZVVector3* direction);
ZV_API ZVResult ZV_CALL ZVSoundListener_SetDirectionXYZ(float x, float y, float z);
/* An up direction parallel to the facing direction leaves left and right undefined. */
ZV_API ZVResult ZV_CALL ZVSoundListener_SetUpDirection(const ZVVector3* direction);
ZV_API ZVResult ZV_CALL ZVSoundListener_SetUpDirectionXYZ(float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVSoundListener_SetVelocity(const ZVVector3* velocity);
ZV_API ZVResult ZV_CALL ZVSoundListener_SetVelocityXYZ(float x, float y, float z);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVSOUNDLISTENER_H */
