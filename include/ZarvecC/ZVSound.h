/* ZarvecC sound functions: sounds made from a file or from a copy of the
 * caller's memory, controlled through their handles. Requests reach the
 * sound's player at the audio thread's next pass, so a state read right
 * after a request can still be the earlier one. */
#ifndef ZARVECC_ZVSOUND_H
#define ZARVECC_ZVSOUND_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Playing states: 0 stopped, 1 playing, 2 paused. Playing modes: 0
 * automatic, 1 whole sound in memory, 2 streaming, 3 MIDI. Fade behaviours:
 * 0 continue, 1 stop, 2 stop and restore the volume, 3 and 4 pause. */
ZV_API void ZV_CALL ZVSound_SetBindingTypeInfo(void* data);
/* Loads asynchronously; the loaded data are shared by path. */
ZV_API ZVResult ZV_CALL ZVSound_Create(const char* filePath, ZVHandle* outHandle);
/* Copies the bytes: the caller's buffer may go when this returns. */
ZV_API ZVResult ZV_CALL ZVSound_CreateMem(const void* data, int dataSize, ZVHandle* outHandle);
ZV_API ZVResult ZV_CALL ZVSound_SetVolume(ZVHandle handle, float volume);
ZV_API ZVResult ZV_CALL ZVSound_GetVolume(ZVHandle handle, float* outVolume);
ZV_API ZVResult ZV_CALL ZVSound_SetPitch(ZVHandle handle, float pitch);
ZV_API ZVResult ZV_CALL ZVSound_GetPitch(ZVHandle handle, float* outPitch);
ZV_API ZVResult ZV_CALL ZVSound_SetLoopEnabled(ZVHandle handle, ZVBool enabled);
ZV_API ZVResult ZV_CALL ZVSound_IsLoopEnabled(ZVHandle handle, ZVBool* outEnabled);
/* In samples (MIDI: ticks); 0 and 0 take the range stored in the data. */
ZV_API ZVResult ZV_CALL ZVSound_SetLoopRange(ZVHandle handle, int begin, int length);
ZV_API ZVResult ZV_CALL ZVSound_Set3DEnabled(ZVHandle handle, ZVBool enabled);
ZV_API ZVResult ZV_CALL ZVSound_Is3DEnabled(ZVHandle handle, ZVBool* outEnabled);
ZV_API ZVResult ZV_CALL ZVSound_SetPlayingMode(ZVHandle handle, int mode);
ZV_API ZVResult ZV_CALL ZVSound_GetPlayingMode(ZVHandle handle, int* outMode);
ZV_API ZVResult ZV_CALL ZVSound_GetPlayingState(ZVHandle handle, int* outState);
ZV_API ZVResult ZV_CALL ZVSound_Play(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVSound_Stop(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVSound_Pause(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVSound_Resume(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVSound_FadeVolume(ZVHandle handle, float targetVolume, double time, int behavior);
ZV_API ZVResult ZV_CALL ZVSound_GetPlayedSamples(ZVHandle handle, int64_t* outSamples);
/* 0 while the data are still loading. */
ZV_API ZVResult ZV_CALL ZVSound_GetTotalSamples(ZVHandle handle, int64_t* outSamples);
ZV_API ZVResult ZV_CALL ZVSound_GetSamplingRate(ZVHandle handle, int* outRate);
ZV_API ZVResult ZV_CALL ZVSound_SetEmitterPosition(ZVHandle handle, const ZVVector3* position);
ZV_API ZVResult ZV_CALL ZVSound_SetEmitterPositionXYZ(ZVHandle handle, float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVSound_SetEmitterVelocity(ZVHandle handle, const ZVVector3* velocity);
ZV_API ZVResult ZV_CALL ZVSound_SetEmitterVelocityXYZ(ZVHandle handle, float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVSound_SetEmitterMaxDistance(ZVHandle handle, float distance);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVSOUND_H */
