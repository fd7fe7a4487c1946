/*
 * Creates 2D textures, either blank with a given size or from an image file, and returns them as
 * handles. Arguments are checked before the graphics manager is requested; the texture is then
 * created, initialized and finally registered. The file-based functions share CreateFromFile,
 * which expects a format that has already been checked and converted to the engine's enum.
 */
#include "ZarvecC/ZVTexture2D.h"

#include "ExportGuard.h"
#include "GraphicsAccess.h"
#include "ZVWITexture2D.h"

#include "Graphics/TextureFormat.h"

using namespace zv;
using namespace zv::capi;

namespace {

// A format the engine cannot make a texture of is an argument error, kept
// as the last error.
void CheckTextureFormat(ZVTextureFormat format)
{
    // Both ends are included. The test works on the numeric order of the enum, so a new format
    // must lie between these two constants to be accepted.
    if (format < ZV_FMT_R8G8B8A8 || format > ZV_FMT_D24S8) {
        ZV_THROW(ArgumentException("Unknown texture format %d.", static_cast<int>(format)));
    }
}

// Turns the flag into the level count given to Initialize: 1 without mipmaps, 0 with them.
int MipLevels(ZVBool mipmap)
{
    return mipmap != ZV_FALSE ? 0 : 1;
}

ZVResult CreateFromFile(const char* filePath, TextureFormat format, int mipLevels, ZVHandle* outTexture2D)
{
    if (filePath == nullptr || outTexture2D == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        GraphicsManager& graphics = RequireGraphicsManager();
        RefPtr<ZVWITexture2D> texture = NewObject<ZVWITexture2D>();
        texture->Initialize(&graphics, StringRef(filePath), format, mipLevels);
        // Reached when Initialize has not thrown, so a file that fails to load that way never gets
        // a handle.
        return RegisterObject(texture, outTexture2D);
    });
}

}  // namespace

extern "C" {

ZV_API ZVResult ZV_CALL ZVTexture2D_Create(int width, int height, ZVTextureFormat format, ZVBool mipmap,
                                           ZVHandle* outTexture2D)
{
    if (outTexture2D == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    // The size and format checks throw instead of returning a code, which keeps their message as
    // the last error. A null out pointer above is answered with the bare code.
    return Guarded([&] {
        // Zero is refused as well as negative sizes: 0 x 64 throws, 1 x 1 passes.
        if (width <= 0 || height <= 0) {
            ZV_THROW(ArgumentException("A texture of %d x %d pixels.", width, height));
        }
        CheckTextureFormat(format);
        GraphicsManager& graphics = RequireGraphicsManager();
        RefPtr<ZVWITexture2D> texture = NewObject<ZVWITexture2D>();
        // The format is cast by number, so ZVTextureFormat and TextureFormat must keep equal
        // values for the same format.
        texture->Initialize(&graphics, Size(width, height), static_cast<TextureFormat>(format), MipLevels(mipmap));
        return RegisterObject(texture, outTexture2D);
    });
}

// The short form: fixed to B8G8R8A8 with a single level. ZVTexture2D_CreateEx lets the caller
// choose both.
ZV_API ZVResult ZV_CALL ZVTexture2D_CreateFromFile(const char* filePath, ZVHandle* outTexture2D)
{
    return CreateFromFile(filePath, TextureFormat::B8G8R8A8, 1, outTexture2D);
}

ZV_API ZVResult ZV_CALL ZVTexture2D_CreateEx(const char* filePath, ZVTextureFormat format, ZVBool mipmap,
                                             ZVHandle* outTexture2D)
{
    // CreateFromFile repeats this test, but it is needed here to come before the format check:
    // with a null path and a bad format, the null path is what gets reported.
    if (filePath == nullptr || outTexture2D == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    // The format has its own Guarded call because it must be checked while still a
    // ZVTextureFormat, before the cast for CreateFromFile. Its exception becomes the code returned
    // below.
    const ZVResult check = Guarded([&] {
        CheckTextureFormat(format);
        return ZV_OK;
    });
    if (check != ZV_OK) {
        return check;
    }
    return CreateFromFile(filePath, static_cast<TextureFormat>(format), MipLevels(mipmap), outTexture2D);
}

#ifndef _WIN32
// C++ callers of this entry point link against its C++ name; on Windows a
// module-definition alias gives the decorated name instead.
ZV_API ZVResult ZV_CALL ZVTexture2D_CreateExDecorated(const char* filePath, ZVTextureFormat format, ZVBool mipmap,
                                                      ZVHandle* outTexture2D)
    __asm__("_Z20ZVTexture2D_CreateExPKc18tagZVTextureFormat9tagZVBoolPi");
// The definition repeats the signature without the label, because GCC and Clang accept an asm
// label on a declaration but not on a definition. The label is fixed text, so a change to the
// parameter types would not carry over to the exported name.
ZV_API ZVResult ZV_CALL ZVTexture2D_CreateExDecorated(const char* filePath, ZVTextureFormat format, ZVBool mipmap,
                                                      ZVHandle* outTexture2D)
{
    return ZVTexture2D_CreateEx(filePath, format, mipmap, outTexture2D);
}
#endif

ZV_API void ZV_CALL ZVTexture2D_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        Texture2D::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
