/*
 * Connects sprites and textures that C callers hold as handles. Handles are resolved to typed
 * objects inside Guarded on the way in, and a texture is turned back into a handle on the way out.
 */
#include "ZarvecC/ZVSprite.h"

#include "ExportGuard.h"
#include "GraphicsAccess.h"

#include "Graphics/Texture.h"
#include "Scene/Sprite.h"

using namespace zv;
using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVSprite_SetTexture(ZVHandle sprite, ZVHandle texture)
{
    if (sprite == 0) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        Sprite& target = ObjectOf<Sprite>(sprite, "sprite");
        // A texture handle of 0 is valid and means no texture, so null is passed on. Both handles
        // are resolved before SetTexture, so a bad texture handle leaves the sprite with its
        // current one.
        Texture* object = texture != 0 ? &ObjectOf<Texture>(texture, "texture") : nullptr;
        target.SetTexture(object);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVSprite_GetTexture(ZVHandle sprite, ZVHandle* outTexture)
{
    if (sprite == 0 || outTexture == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        Texture* texture = ObjectOf<Sprite>(sprite, "sprite").GetTexture();
        *outTexture = HandOutObject(texture);
        return ZV_OK;
    });
}

ZV_API void ZV_CALL ZVSprite_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        Sprite::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
