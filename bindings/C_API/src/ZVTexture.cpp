/*
 * Reports the size of a texture held by handle, and attaches binding data to the texture class as
 * a whole.
 */
#include "ZarvecC/ZVTexture.h"

#include "ExportGuard.h"
#include "GraphicsAccess.h"

#include "Graphics/Texture.h"

using namespace zv;
using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVTexture_GetSize(ZVHandle texture, ZVSize* outSize)
{
    if (texture == 0 || outSize == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // The size is copied out before either field is written, so a handle that is not a texture
        // leaves outSize unchanged.
        const Size size = ObjectOf<Texture>(texture, "texture").GetSize();
        outSize->Width = size.width;
        outSize->Height = size.height;
        return ZV_OK;
    });
}

ZV_API void ZV_CALL ZVTexture_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        Texture::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
