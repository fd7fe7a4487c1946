/* ZarvecC configuration functions, called before the engine starts. */
#ifndef ZARVECC_ZVCONFIG_H
#define ZARVECC_ZVCONFIG_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Configuration: call before ZVEngine_Initialize; the engine works on the
 * copy it takes at start-up. Texts are in the system code page. */
ZV_API void ZV_CALL ZVConfig_SetEngineLogEnabled(ZVBool enabled);
ZV_API void ZV_CALL ZVConfig_RegisterArchive(const char* filePath, const char* password);
/* 0 archives first, 1 the plain directory first (default), 2 archives only. */
ZV_API void ZV_CALL ZVConfig_SetFileAccessPriority(int priority);
/* A window of the caller (HWND on Windows, an X11 window id on Linux) to
 * draw into. */
ZV_API void ZV_CALL ZVConfig_SetUserWindowHandle(intptr_t windowHandle);
/* Released sounds kept for reuse: objectCount of them (0 keeps none) within
 * memorySize bytes (0: no byte bound). Negative values make the audio
 * start-up fail with ZV_ERR_ARGUMENT. */
ZV_API void ZV_CALL ZVConfig_SetSoundCacheSize(int objectCount, int memorySize);
/* 0 no MIDI device, 1 set up at start-up, 2 and 3 on a thread of its own;
 * other values, and a reverb level that is no finite number, make the
 * audio start-up fail with ZV_ERR_ARGUMENT. */
ZV_API void ZV_CALL ZVConfig_SetDirectMusicMode(int mode);
ZV_API void ZV_CALL ZVConfig_SetDirectMusicReverbLevel(float level);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVCONFIG_H */
