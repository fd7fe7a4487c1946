/*
 * Owns one GL texture that is drawn into and can be read back to a bitmap. Allocate creates it for
 * both the constructor and OnResetDevice, while Resize replaces the storage of a texture that
 * exists. Lock copies level 0 from GL into a bitmap that the object keeps until Unlock, so changes
 * to that bitmap never reach the texture. The GL calls need a context of the device to be current.
 */
#include "Device/OpenGL/GLRenderTargetTexture.h"

#include "Base/Exception.h"
#include "Device/OpenGL/GLCheck.h"

namespace zv {
namespace Driver {

GLRenderTargetTexture::GLRenderTargetTexture(const Size& size, TextureFormat format, uint32_t mipLevels)
    : mFormat(format), mSize(size), mRealSize(size), mMipLevels(mipLevels)
{
    Allocate();
}

GLRenderTargetTexture::~GLRenderTargetTexture()
{
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
    }
}

// Does nothing while a texture exists, so a reset without a preceding loss keeps the pixels. After
// a failure mTexture is 0 again and a later call can retry.
void GLRenderTargetTexture::Allocate()
{
    if (mTexture != 0) {
        return;
    }
    const GLTextureFormat& entry = GetGLTextureFormat(mFormat);
    ZV_GL_CHECKED(glGenTextures(1, &mTexture));
    try {
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, mTexture));
        ZV_GL_CHECKED(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
        // Kept for Lock, which has to read the pixels back in the same layout.
        mPixelFormat = entry.pixelFormat;
        mComponentType = entry.componentType;
        ZV_GL_CHECKED_ALWAYS(glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(entry.internalFormat), mRealSize.width,
                                   mRealSize.height, 0, entry.pixelFormat, entry.componentType, nullptr));
        ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // Only level 0 gets storage. GL's default minifying filter expects mipmaps and would leave
        // the texture incomplete, so a filter without them is set.
        ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, 0));
    } catch (...) {
        glBindTexture(GL_TEXTURE_2D, 0);
        // The constructor calls this method, and a constructor that throws runs no destructor, so
        // the name has to be deleted here.
        glDeleteTextures(1, &mTexture);
        mTexture = 0;
        throw;
    }
}

void GLRenderTargetTexture::Resize(const Size& size)
{
    if (size.width < 1 || size.height < 1) {
        ZV_THROW(ArgumentException("A render target of %d x %d pixels.", size.width, size.height));
    }
    // After a lost device there is no storage to replace. The new size is recorded first because
    // Allocate reads mRealSize.
    if (mTexture == 0) {
        mSize = size;
        mRealSize = size;
        Allocate();
        return;
    }
    const GLTextureFormat& entry = GetGLTextureFormat(mFormat);
    try {
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, mTexture));
        ZV_GL_CHECKED_ALWAYS(glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(entry.internalFormat), size.width,
                                   size.height, 0, entry.pixelFormat, entry.componentType, nullptr));
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, 0));
    } catch (...) {
        glBindTexture(GL_TEXTURE_2D, 0);
        throw;
    }
    // Recorded only once GL has accepted the new storage, so a failed resize leaves the old sizes
    // in place. A bitmap from an earlier Lock has the old dimensions and is dropped.
    mSize = size;
    mRealSize = size;
    mLockBitmap = nullptr;
}

void GLRenderTargetTexture::OnLostDevice()
{
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
    }
    mTexture = 0;
}

void GLRenderTargetTexture::OnResetDevice()
{
    Allocate();
}

void GLRenderTargetTexture::SetSamplerState(const SamplerState&)
{
    ZV_THROW(InvalidOperationException("A render target keeps its own sampling."));
}

void GLRenderTargetTexture::SetSubData(const Point&, const void*, size_t, const Size&)
{
    ZV_THROW(InvalidOperationException("A render target cannot be filled from the CPU."));
}

// The returned pointer is not handed over: mLockBitmap holds the bitmap, and Unlock, Resize or
// another Lock releases that reference.
Bitmap* GLRenderTargetTexture::Lock()
{
    const PixelFormat pixelFormat = Utils::TranslatePixelFormat(mFormat);
    if (pixelFormat == PixelFormat::Unknown) {
        ZV_THROW(InvalidOperationException("Texture format %d has no CPU pixels to lock.",
                                           static_cast<int>(mFormat)));
    }
    RefPtr<Bitmap> bitmap = NewObject<Bitmap>(mSize, pixelFormat, true);
    try {
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, mTexture));
        // GL's default alignment of 4 would pad rows: five 3-byte pixels take 15 bytes but would
        // be written 16 apart.
        ZV_GL_CHECKED(glPixelStorei(GL_PACK_ALIGNMENT, 1));
        ZV_GL_CHECKED(glGetTexImage(GL_TEXTURE_2D, 0, mPixelFormat, mComponentType,
                                    bitmap->GetBitmapBuffer().GetData()));
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, 0));
    } catch (...) {
        glBindTexture(GL_TEXTURE_2D, 0);
        throw;
    }
    // Stored only after the read succeeded, so a failed Lock leaves an earlier bitmap in place.
    mLockBitmap = bitmap;
    return mLockBitmap.Get();
}

void GLRenderTargetTexture::Unlock()
{
    mLockBitmap = nullptr;
}

}  // namespace Driver
}  // namespace zv
