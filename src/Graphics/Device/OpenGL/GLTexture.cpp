/*
 * Keeps a 2D texture on the device together with the sampler state it was given. Allocate creates
 * the storage, both at construction and after a device reset; the sampler state survives on the
 * CPU and is applied again, but the pixels are not kept and must be uploaded anew. SetSubData is
 * the one upload path, and Unlock uses it too, writing back the bitmap that Lock read from the
 * device. The methods bind the texture to the active unit's 2D target and leave 0 bound there, so
 * a caller's own binding is lost.
 */
#include "Device/OpenGL/GLTexture.h"

#include "Base/Exception.h"
#include "Base/Point.h"
#include "Device/OpenGL/GLCheck.h"

namespace zv {
namespace Driver {

namespace {

// Both tables are indexed by the enumeration's numeric value, so their order has to follow the
// enumerations.
constexpr GLint FilterValues[] = {GL_NEAREST, GL_LINEAR};      // by TextureFilterMode
constexpr GLint WrapValues[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};  // by TextureWrapMode

// N is deduced from the table, so the check follows its length: with two entries, 0 and 1 pass and
// 2 throws.
template<size_t N>
GLint Lookup(const GLint (&table)[N], int32_t value, const char* what)
{
    if (value < 0 || value >= static_cast<int32_t>(N)) {
        ZV_THROW(ArgumentException("Unknown %s %d.", what, static_cast<int>(value)));
    }
    return table[value];
}

}  // namespace

GLTexture::GLTexture(const Size& size, TextureFormat format, uint32_t mipLevels)
    : mFormat(format), mSize(size), mRealSize(size), mMipLevels(mipLevels)
{
    // If this throws, the destructor does not run, so Allocate has to delete the texture name
    // itself.
    Allocate();
}

GLTexture::~GLTexture()
{
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
    }
}

void GLTexture::Allocate()
{
    // Comes before the name is generated: an unsupported format throws while there is nothing to
    // free.
    const GLTextureFormat& entry = GetGLTextureFormat(mFormat);
    ZV_GL_CHECKED(glGenTextures(1, &mTexture));
    try {
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, mTexture));
        // The null pointer reserves storage without filling it, so the contents are undefined
        // until an upload.
        ZV_GL_CHECKED_ALWAYS(glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(entry.internalFormat), mRealSize.width,
                                   mRealSize.height, 0, entry.pixelFormat, entry.componentType, nullptr));
        ApplySamplerState();
        glBindTexture(GL_TEXTURE_2D, 0);
    } catch (...) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &mTexture);
        mTexture = 0;
        throw;
    }
}

void GLTexture::ApplySamplerState()
{
    // Both lookups precede the GL calls, so an unknown mode throws before a parameter has changed.
    const GLint filter = Lookup(FilterValues, static_cast<int32_t>(mSamplerState.FilterMode), "filter mode");
    const GLint wrap = Lookup(WrapValues, static_cast<int32_t>(mSamplerState.WrapMode), "wrap mode");
    ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter));
    // GL's default minifying filter reads mipmaps. With level 0 alone the texture would be
    // incomplete and could not be sampled properly, so this must be set for every new texture.
    ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter));
    ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
    ZV_GL_CHECKED(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
}

void GLTexture::OnLostDevice()
{
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
    }
    // Zero keeps the destructor from deleting the name a second time.
    mTexture = 0;
}

void GLTexture::OnResetDevice()
{
    // Overwrites mTexture without deleting it, so OnLostDevice has to come first.
    Allocate();
}

void GLTexture::SetSamplerState(const SamplerState& state)
{
    const SamplerState previous = mSamplerState;
    // Stored before the GL calls because ApplySamplerState reads the member; the catch block puts
    // the previous state back.
    mSamplerState = state;
    try {
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, mTexture));
        ApplySamplerState();
    } catch (...) {
        mSamplerState = previous;
        glBindTexture(GL_TEXTURE_2D, 0);
        throw;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLTexture::SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize)
{
    const GLTextureFormat& entry = GetGLTextureFormat(mFormat);
    if (data == nullptr) {
        ZV_THROW(ArgumentException("No pixels to upload."));
    }
    // Subtracting avoids the overflow that point.x + width could cause, and the negative tests
    // before it keep the subtraction in range. In a texture 256 wide, a block at x = 200 may be 56
    // wide but not 57.
    if (dataBitmapSize.width < 0 || dataBitmapSize.height < 0 || point.x < 0 || point.y < 0 ||
        dataBitmapSize.width > mRealSize.width - point.x || dataBitmapSize.height > mRealSize.height - point.y) {
        ZV_THROW(ArgumentException("A block of %d x %d at (%d, %d) does not fit a texture of %d x %d.",
                                   dataBitmapSize.width, dataBitmapSize.height, point.x, point.y, mRealSize.width,
                                   mRealSize.height));
    }
    // Computed in size_t so that large blocks do not overflow an int. A 64 x 32 block at 4 bytes
    // per pixel needs 8192 bytes; more may be given, less throws.
    const size_t needed = static_cast<size_t>(Utils::GetTextureFormatByteCount(mFormat)) *
                          static_cast<size_t>(dataBitmapSize.width) * static_cast<size_t>(dataBitmapSize.height);
    if (dataBytes < needed) {
        ZV_THROW(ArgumentException("A block of %d x %d needs %zu bytes, %zu given.", dataBitmapSize.width,
                                   dataBitmapSize.height, needed, dataBytes));
    }
    try {
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, mTexture));
        // Rows are packed: no context's default alignment applies.
        ZV_GL_CHECKED(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
        ZV_GL_CHECKED(glTexSubImage2D(GL_TEXTURE_2D, 0, point.x, point.y, dataBitmapSize.width,
                                      dataBitmapSize.height, entry.pixelFormat, entry.componentType, data));
        // Uploading does not change how the texture is sampled.
        ApplySamplerState();
    } catch (...) {
        glBindTexture(GL_TEXTURE_2D, 0);
        throw;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The bitmap belongs to the texture, and the plain pointer is good until Unlock unless the caller
// takes its own reference. Locking again without Unlock replaces the bitmap, and edits to the
// first are not uploaded.
Bitmap* GLTexture::Lock()
{
    const GLTextureFormat& entry = GetGLTextureFormat(mFormat);
    const PixelFormat pixelFormat = Utils::TranslatePixelFormat(mFormat);
    if (pixelFormat == PixelFormat::Unknown) {
        ZV_THROW(InvalidOperationException("Texture format %d has no CPU pixels to lock.",
                                           static_cast<int>(mFormat)));
    }
    RefPtr<Bitmap> bitmap = NewObject<Bitmap>(mSize, pixelFormat, false);
    try {
        ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, mTexture));
        // With GL's default alignment of 4, rows of 6 bytes would be written 8 apart and run past
        // the packed bitmap.
        ZV_GL_CHECKED(glPixelStorei(GL_PACK_ALIGNMENT, 1));
        ZV_GL_CHECKED(glGetTexImage(GL_TEXTURE_2D, 0, entry.pixelFormat, entry.componentType,
                                    bitmap->GetBitmapBuffer().GetData()));
    } catch (...) {
        glBindTexture(GL_TEXTURE_2D, 0);
        throw;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Set only after the read-back succeeds, so a failed Lock leaves nothing new for Unlock to
    // upload.
    mLockBitmap = bitmap;
    return mLockBitmap.Get();
}

void GLTexture::Unlock()
{
    if (mLockBitmap == nullptr) {
        ZV_THROW(InvalidOperationException("The texture is not locked."));
    }
    // Taken out of the member before the upload, so the texture no longer counts as locked even if
    // SetSubData throws.
    RefPtr<Bitmap> bitmap = std::move(mLockBitmap);
    SetSubData(Point(0, 0), bitmap->GetBitmapBuffer().GetData(), bitmap->GetByteCount(), mSize);
}

}  // namespace Driver
}  // namespace zv
