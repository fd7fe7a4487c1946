/*
 * Keeps one GL renderbuffer as depth storage and refuses sampling, filling and locking by
 * throwing. The constructor allocates it, OnLostDevice deletes it and OnResetDevice allocates a
 * new one of the same size and format, with none of the old contents. These steps call GL, so a
 * context must be current.
 */
#include "Device/OpenGL/GLDepthBuffer.h"

#include "Base/Exception.h"
#include "Device/OpenGL/GLCheck.h"

namespace zv {
namespace Driver {

GLDepthBuffer::GLDepthBuffer(const Size& size, TextureFormat format)
    : mFormat(format), mSize(size), mRealSize(size)
{
    Allocate();
}

GLDepthBuffer::~GLDepthBuffer()
{
    if (mRenderbuffer != 0) {
        glDeleteRenderbuffers(1, &mRenderbuffer);
    }
}

void GLDepthBuffer::Allocate()
{
    // An existing renderbuffer is kept, so a reset with no loss before it changes nothing.
    if (mRenderbuffer != 0) {
        return;
    }
    const GLTextureFormat& entry = GetGLTextureFormat(mFormat);
    ZV_GL_CHECKED(glGenRenderbuffers(1, &mRenderbuffer));
    try {
        ZV_GL_CHECKED(glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffer));
        ZV_GL_CHECKED_ALWAYS(glRenderbufferStorage(GL_RENDERBUFFER, entry.internalFormat, mRealSize.width,
                                            mRealSize.height));
    } catch (...) {
        // When the constructor throws, the destructor does not run, so the name is freed here;
        // zero lets a later Allocate try again.
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &mRenderbuffer);
        mRenderbuffer = 0;
        throw;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void GLDepthBuffer::OnLostDevice()
{
    if (mRenderbuffer != 0) {
        glDeleteRenderbuffers(1, &mRenderbuffer);
    }
    mRenderbuffer = 0;
}

void GLDepthBuffer::OnResetDevice()
{
    Allocate();
}

void GLDepthBuffer::SetSamplerState(const SamplerState&)
{
    ZV_THROW(InvalidOperationException("A depth buffer is not sampled."));
}

void GLDepthBuffer::SetSubData(const Point&, const void*, size_t, const Size&)
{
    ZV_THROW(InvalidOperationException("A depth buffer cannot be filled from the CPU."));
}

Bitmap* GLDepthBuffer::Lock()
{
    ZV_THROW(InvalidOperationException("A depth buffer cannot be locked."));
}

void GLDepthBuffer::Unlock()
{
    ZV_THROW(InvalidOperationException("A depth buffer cannot be locked."));
}

}  // namespace Driver
}  // namespace zv
