/* ZarvecC base types shared by every family of the exported C interface:
 * the calling convention, handles, result codes, the truth type and the
 * enums. Plain C89-compatible C. */
#ifndef ZARVECC_ZVBASE_H
#define ZARVECC_ZVBASE_H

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

/* Names one engine object registered in the handle table; 0 is null. */
typedef int32_t ZVHandle;

/* C++ gives the interface enums a fixed 32-bit type, so that every value a C
 * caller passes (a truth value of 2, say) is a valid value of the type. */
#ifdef __cplusplus
#  define ZV_ENUM_TYPE : int32_t
#else
#  define ZV_ENUM_TYPE
#endif

/* A size in pixels, laid out as the engine's own. */
typedef struct ZVSize { int Width, Height; } ZVSize;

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

#endif /* ZARVECC_ZVBASE_H */
