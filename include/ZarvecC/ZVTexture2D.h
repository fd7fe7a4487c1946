/* ZarvecC Texture2D functions: textures made from a size or an image file. */
#ifndef ZARVECC_ZVTEXTURE2D_H
#define ZARVECC_ZVTEXTURE2D_H

#include <ZarvecC/ZVBase.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A texture of width x height pixels in format, with a full mip chain when
 * mipmap is not ZV_FALSE. ZV_ERR_ARGUMENT for a size of 0 or less, a format
 * outside ZV_FMT_R8G8B8A8 .. ZV_FMT_D24S8 or a null outTexture2D; nothing
 * is created then. */
ZV_API ZVResult ZV_CALL ZVTexture2D_Create(int width, int height, ZVTextureFormat format, ZVBool mipmap,
                                           ZVHandle* outTexture2D);
/* A texture of an image file read through the engine's file manager, in
 * ZV_FMT_B8G8R8A8 with one mip level. ZV_ERR_ARGUMENT for a null path or
 * out-pointer, ZV_ERR_FILE_NOT_FOUND for a missing file, ZV_ERR_INVALID_FORMAT
 * for a file that is no image; no handle is written then. */
ZV_API ZVResult ZV_CALL ZVTexture2D_CreateFromFile(const char* filePath, ZVHandle* outTexture2D);
/* As ZVTexture2D_CreateFromFile in the given format, with a full mip chain
 * when mipmap is not ZV_FALSE, else one level. */
ZV_API ZVResult ZV_CALL ZVTexture2D_CreateEx(const char* filePath, ZVTextureFormat format, ZVBool mipmap,
                                             ZVHandle* outTexture2D);
/* Stores the binding's value for the class; the last value set is kept. */
ZV_API void ZV_CALL ZVTexture2D_SetBindingTypeInfo(void* data);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVTEXTURE2D_H */
