/* ZarvecC: the engine's exported C interface. Plain C89-compatible C. */
#ifndef ZARVECC_H
#define ZARVECC_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(ZARVECC_BUILD)
#    define ZV_API __declspec(dllexport)
#  else
#    define ZV_API __declspec(dllimport)
#  endif
#  define ZV_CALL __cdecl
#else
#  define ZV_API __attribute__((visibility("default")))
#  define ZV_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Names one engine object registered in the handle table; 0 is null. */
typedef int32_t ZVHandle;

/* C++ gives the interface enums a fixed 32-bit type, so that every value a C
 * caller passes (a truth value of 2, say) is a valid value of the type. */
#ifdef __cplusplus
#  define ZV_ENUM_TYPE : int32_t
#else
#  define ZV_ENUM_TYPE
#endif

typedef enum tagZVBool ZV_ENUM_TYPE
{
    ZV_FALSE = 0,
    ZV_TRUE = 1
} ZVBool;

typedef enum tagZVResult ZV_ENUM_TYPE
{
    ZV_OK = 0,
    ZV_ERR_UNKNOWN = -1,
    ZV_ERR_VERIFY = -2,
    ZV_ERR_ARGUMENT = -3,
    ZV_ERR_INVALID_OPERATION = -4,
    ZV_ERR_NOT_IMPLEMENTED = -5,
    ZV_ERR_OUT_OF_MEMORY = -6,
    ZV_ERR_OUT_OF_RANGE = -7,
    ZV_ERR_KEY_NOT_FOUND = -8,
    ZV_ERR_OVERFLOW = -9,
    ZV_ERR_IO = -10,
    ZV_ERR_FILE_NOT_FOUND = -11,
    ZV_ERR_DIRECTORY_NOT_FOUND = -12,
    ZV_ERR_INVALID_FORMAT = -13,
    ZV_ERR_END_OF_STREAM = -14,
    ZV_ERR_ENCODING = -15,
    ZV_ERR_WIN32 = -16,
    ZV_ERR_COM = -17
} ZVResult;

typedef enum tagZVTextureFormat ZV_ENUM_TYPE
{
    ZV_FMT_UNKNOWN = 0,
    ZV_FMT_R8G8B8A8 = 1,
    ZV_FMT_R8G8B8X8 = 2,
    ZV_FMT_B8G8R8A8 = 3,
    ZV_FMT_B8G8R8X8 = 4,
    ZV_FMT_R16G16B16A16_FLOAT = 5,
    ZV_FMT_R32G32B32A32_FLOAT = 6,
    ZV_FMT_R16_FLOAT = 7,
    ZV_FMT_R32_FLOAT = 8,
    ZV_FMT_D24S8 = 9
} ZVTextureFormat;

/* Last error: the code and message of the last failed call. A successful
 * call leaves them as they are. The message stays valid until the next
 * failure or ZVEngine_Terminate; it is null before any failure. */
ZV_API ZVResult ZV_CALL ZVError_GetLastErrorCode(void);
ZV_API void ZV_CALL ZVError_GetLastErrorMessage(const char** outMessage);

/* Handles: each handle keeps a count of the caller's references; the engine
 * object goes when that count reaches 0. Handles are never reused. */
ZV_API ZVResult ZV_CALL ZVObject_Release(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVObject_AddRef(ZVHandle handle);
ZV_API ZVResult ZV_CALL ZVObject_GetRefCount(ZVHandle handle, int* outCount);
/* The binding data stored for the object's own class; null for a handle
 * without a live object. */
ZV_API void* ZV_CALL ZVObject_GetBindingTypeData(ZVHandle handle);
/* The handle's slot, whose first field is the engine object's address;
 * null for a handle outside the table. */
ZV_API void* ZV_CALL ZVObject_GetInternalObject(ZVHandle handle);
ZV_API void ZV_CALL ZVObject_SetUserData(ZVHandle handle, intptr_t userData);
ZV_API intptr_t ZV_CALL ZVObject_GetUserData(ZVHandle handle);

/* The UTF-8 form (NUL-terminated, no signature) of system-code-page text; a
 * negative length means up to the NUL. Valid until the next call or
 * ZVEngine_Terminate; null when the text cannot be converted. */
ZV_API const char* ZV_CALL ZVInternal_ConvertToUTF8String(const char* text, int length);

/* String transfer for bindings that hold engine text as an integer. The
 * length excludes the NUL; the CS copy writes length + 1 bytes with the NUL,
 * the HSP copy exactly length bytes. Null pointers are ignored. */
ZV_API void ZV_CALL ZCSInternal_GetIntPtrStringLength(const char* text, int* outLength);
ZV_API void ZV_CALL ZCSInternal_GetIntPtrString(const char* text, char* destination);
ZV_API void ZV_CALL ZHSPInternal_GetIntPtrStringLength(const char* text, int* outLength);
ZV_API void ZV_CALL ZHSPInternal_GetIntPtrString(const char* text, char* destination);

/* Configuration: call before ZVEngine_Initialize; the engine works on the
 * copy it takes at start-up. Texts are in the system code page. */
ZV_API void ZV_CALL ZVConfig_SetEngineLogEnabled(ZVBool enabled);
ZV_API void ZV_CALL ZVConfig_RegisterArchive(const char* filePath, const char* password);
/* 0 archives first, 1 the plain directory first (default), 2 archives only. */
ZV_API void ZV_CALL ZVConfig_SetFileAccessPriority(int priority);
/* A window of the caller (HWND on Windows) to draw into. */
ZV_API void ZV_CALL ZVConfig_SetUserWindowHandle(intptr_t windowHandle);
ZV_API void ZV_CALL ZVConfig_SetSoundCacheSize(int objectCount, int memorySize);
ZV_API void ZV_CALL ZVConfig_SetDirectMusicMode(int mode);
ZV_API void ZV_CALL ZVConfig_SetDirectMusicReverbLevel(float level);

/* Engine: initialise once, update once per frame until *outRequested is
 * ZV_FALSE, terminate. Before initialisation and after termination the
 * frame functions return ZV_ERR_INVALID_OPERATION. */
ZV_API ZVResult ZV_CALL ZVEngine_Initialize(void);
ZV_API ZVResult ZV_CALL ZVEngine_InitializeAudio(void);
/* Writes ZV_TRUE while the engine goes on, ZV_FALSE once the end was requested. */
ZV_API ZVResult ZV_CALL ZVEngine_UpdateFrame(ZVBool* outRequested);
ZV_API ZVResult ZV_CALL ZVEngine_IsEndRequested(ZVBool* outRequested);
ZV_API void ZV_CALL ZVEngine_Terminate(void);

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

#include <ZarvecC/ZVMath.h>

#endif /* ZARVECC_H */
