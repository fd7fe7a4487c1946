/* ZarvecC game-audio functions: background music (BGM), background sound
 * (BGS), music effects (ME) and sound effects (SE), by file path or from the
 * caller's memory. Volumes 0..1, pitches 0.5..2, fade times in seconds (0 or
 * less: at once). A ...Mem function copies the caller's bytes: the block may
 * be freed or changed as soon as the call returns. */
#ifndef ZARVECC_ZVGAMEAUDIO_H
#define ZARVECC_ZVGAMEAUDIO_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGM(const char* filePath, float volume, float pitch, double fadeTime);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGMMem(const void* data, int dataSize, float volume, float pitch,
                                               double fadeTime);
ZV_API ZVResult ZV_CALL ZVGameAudio_StopBGM(double fadeTime);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGS(const char* filePath, float volume, float pitch, double fadeTime);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGSMem(const void* data, int dataSize, float volume, float pitch,
                                               double fadeTime);
ZV_API ZVResult ZV_CALL ZVGameAudio_StopBGS(double fadeTime);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlayME(const char* filePath, float volume, float pitch);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlayMEMem(const void* data, int dataSize, float volume, float pitch);
ZV_API ZVResult ZV_CALL ZVGameAudio_StopME(void);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE(const char* filePath, float volume, float pitch);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3D(const char* filePath, const ZVVector3* position, float distance,
                                             float volume, float pitch);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3DXYZ(const char* filePath, float x, float y, float z, float distance,
                                                float volume, float pitch);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySEMem(const void* data, int dataSize, float volume, float pitch);
/* Plays in 3D at the position, audible up to distance. */
ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3DMem(const void* data, int dataSize, const ZVVector3* position,
                                                float distance, float volume, float pitch);
ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3DMemXYZ(const void* data, int dataSize, float x, float y, float z,
                                                   float distance, float volume, float pitch);
ZV_API ZVResult ZV_CALL ZVGameAudio_StopSE(void);
ZV_API ZVResult ZV_CALL ZVGameAudio_SetBGMVolume(float volume, double fadeTime);
ZV_API ZVResult ZV_CALL ZVGameAudio_SetBGSVolume(float volume, double fadeTime);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVGAMEAUDIO_H */
