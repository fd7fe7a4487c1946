#pragma once

#include "Graphics/Device/ITexture.h"
#include "Graphics/TextureFormat.h"

#include <GL/glew.h>

namespace zv {
namespace Driver {

// What GL needs of a TextureFormat: the internal format to allocate, and
// the pixel format and component type of uploads and read-backs.
struct GLTextureFormat
{
    GLenum internalFormat;
    GLenum pixelFormat;
    GLenum componentType;
};

class GLTextureBase : public ITexture
{
public:
    // The texture name; the renderbuffer name of a depth buffer.
    virtual GLuint GetGLTexture() const = 0;

    // zv::ArgumentException for Unknown and values outside the enumeration.
    static const GLTextureFormat& GetGLTextureFormat(TextureFormat format);
};

}  // namespace Driver
}  // namespace zv
