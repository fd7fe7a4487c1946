#include "Device/OpenGL/GLTextureBase.h"

#include "Base/Exception.h"

namespace zv {
namespace Driver {

namespace {

// Indexed by the format value. The X8 formats keep no alpha on the device.
constexpr GLTextureFormat GLTextureFormats[] = {
    {0, 0, 0},                                                // Unknown
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},                    // R8G8B8A8
    {GL_RGB, GL_RGBA, GL_UNSIGNED_BYTE},                      // R8G8B8X8
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},                    // B8G8R8A8
    {GL_RGB, GL_BGRA, GL_UNSIGNED_BYTE},                      // B8G8R8X8
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},                     // R16G16B16A16_Float
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},                          // R32G32B32A32_Float
    {GL_R16F, GL_RED, GL_HALF_FLOAT},                         // R16_Float
    {GL_R32F, GL_RED, GL_FLOAT},                              // R32_Float
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE},  // D24S8
};

constexpr int GLTextureFormatCount = static_cast<int>(sizeof(GLTextureFormats) / sizeof(GLTextureFormats[0]));

}  // namespace

const GLTextureFormat& GLTextureBase::GetGLTextureFormat(TextureFormat format)
{
    const int index = static_cast<int>(format);
    if (index <= 0 || index >= GLTextureFormatCount) {
        ZV_THROW(ArgumentException("Texture format %d has no OpenGL form.", index));
    }
    return GLTextureFormats[index];
}

}  // namespace Driver
}  // namespace zv
