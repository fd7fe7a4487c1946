/*
 * Tests the textures of the OpenGL device: clears read back per format, byte order, sampler state,
 * row alignment, and the calls that must be refused. Pixels go in through the texture interface
 * and are checked from two sides, by Lock, which gives the engine's CPU bitmap, and by ReadLevel0,
 * which asks OpenGL directly. Comparing the two shows whether a conversion happened on the way in
 * or on the way out. The device, the renderer and the helpers that create textures come from the
 * fixture.
 */
#include "GLDeviceFixture.h"

#include "Base/Exception.h"
#include "Base/Point.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using zv::TextureFormat;
using zv::Driver::ITexture;

// Reads mip level 0 straight from OpenGL, past the engine's Lock. The caller's bytes must cover
// the whole level in the given format and type, because glGetTexImage writes without knowing the
// vector's size.
std::vector<uint8_t> ReadLevel0(ITexture* texture, GLenum format, GLenum type, size_t bytes)
{
    // The filler makes bytes that OpenGL did not write stand out from zeros.
    std::vector<uint8_t> data(bytes, 0xCD);
    glBindTexture(GL_TEXTURE_2D, GLNameOf(texture));
    // With the default alignment of 4, rows whose length is not a multiple of four would be padded
    // and overrun a tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, type, data.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return data;
}

GLint TextureParameter(ITexture* texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, GLNameOf(texture));
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

TEST_F(GLDeviceTest, ClearsReadBackExactlyInEveryColourFormat)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> pixel;
    };
    // All four values are exact in binary floating point, so the float format can be compared byte
    // for byte.
    float floats[4] = {1.0f, 0.5f, 0.25f, 0.75f};
    std::vector<uint8_t> floatPixel(sizeof(floats));
    std::memcpy(floatPixel.data(), floats, sizeof(floats));
    // Clearing to (1, 0.5, 0.25, 0.75) gives 255, 127.5 -> 128, 63.75 -> 64 and 191.25 -> 191. The
    // B8G8R8 formats swap the first and third byte, and the X8 formats read back 255 instead of
    // the cleared alpha.
    const Case cases[] = {
        {TextureFormat::R8G8B8A8, {255, 128, 64, 191}},
        {TextureFormat::R8G8B8X8, {255, 128, 64, 255}},
        {TextureFormat::B8G8R8A8, {64, 128, 255, 191}},
        {TextureFormat::B8G8R8X8, {64, 128, 255, 255}},
        {TextureFormat::R32G32B32A32_Float, floatPixel},
    };
    for (const Case& c : cases) {
        zv::RefPtr<ITexture> target = NewRenderTarget(3, 2, c.format);
        Renderer()->SetRenderTarget(0, target.Get());
        Renderer()->Clear(zv::ClearFlags::Color, zv::ColorF(1.0f, 0.5f, 0.25f, 0.75f), 1.0f, 0);
        zv::Bitmap* bitmap = target->Lock();
        // Render targets lock with the bottom row first, unlike the plain texture in the BGRA test
        // below.
        EXPECT_TRUE(bitmap->IsUpFlow());
        // The size must be right before the loop walks 3 * 2 = 6 pixels through the buffer.
        ASSERT_EQ(bitmap->GetByteCount(), c.pixel.size() * 6) << static_cast<int>(c.format);
        for (int i = 0; i < 6; ++i) {
            const uint8_t* at = bitmap->GetBitmapBuffer().GetData() + i * c.pixel.size();
            EXPECT_EQ(std::vector<uint8_t>(at, at + c.pixel.size()), c.pixel) << static_cast<int>(c.format);
        }
        target->Unlock();
        // Unbound before the loop's pointer lets go of the target.
        Renderer()->SetRenderTarget(0, nullptr);
    }
}

TEST_F(GLDeviceTest, FormatsWithoutCpuPixelsRefuseToLock)
{
    for (TextureFormat format : {TextureFormat::R16G16B16A16_Float, TextureFormat::R16_Float,
                                 TextureFormat::R32_Float}) {
        // These formats can be created both as textures and as render targets; it is Lock that
        // refuses them.
        zv::RefPtr<ITexture> texture = NewTexture(2, 2, format);
        EXPECT_THROW(texture->Lock(), zv::InvalidOperationException) << static_cast<int>(format);
        zv::RefPtr<ITexture> target = NewRenderTarget(2, 2, format);
        EXPECT_THROW(target->Lock(), zv::InvalidOperationException) << static_cast<int>(format);
    }
    // These two are refused on creation already, with a different exception.
    EXPECT_THROW(NewTexture(2, 2, TextureFormat::Unknown), zv::ArgumentException);
    EXPECT_THROW(NewTexture(2, 2, TextureFormat(10)), zv::ArgumentException);
}

TEST_F(GLDeviceTest, BgraBytesAreReadInTheirOwnOrder)
{
    const uint8_t bgra[] = {16, 32, 48, 255};
    zv::RefPtr<ITexture> texture = NewTexture(1, 1, TextureFormat::B8G8R8A8, bgra);
    // OpenGL hands out the colour as red 48, green 32, blue 16, so the upload was understood as
    // BGRA. Lock below gives the bytes back in the order they were given.
    EXPECT_EQ(ReadLevel0(texture.Get(), GL_RGBA, GL_UNSIGNED_BYTE, 4), (std::vector<uint8_t>{48, 32, 16, 255}));
    zv::Bitmap* bitmap = texture->Lock();
    EXPECT_FALSE(bitmap->IsUpFlow());
    EXPECT_EQ(std::vector<uint8_t>(bitmap->GetBitmapBuffer().GetData(), bitmap->GetBitmapBuffer().GetData() + 4),
              (std::vector<uint8_t>{16, 32, 48, 255}));
    texture->Unlock();
}

TEST_F(GLDeviceTest, SamplerStateSurvivesUploadsAndLocks)
{
    zv::RefPtr<ITexture> texture = NewTexture(4, 4, TextureFormat::R8G8B8A8);
    zv::SamplerState linearClamp;
    linearClamp.FilterMode = zv::TextureFilterMode::Linear;
    linearClamp.WrapMode = zv::TextureWrapMode::Clamp;
    texture->SetSamplerState(linearClamp);
    // Kept to show that uploading and locking work on the same OpenGL texture; a newly made one
    // would have lost its parameters.
    const GLuint name = GLNameOf(texture.Get());
    const std::vector<uint8_t> pixels(4 * 4 * 4, 7);
    texture->SetSubData(zv::Point(0, 0), pixels.data(), pixels.size(), zv::Size(4, 4));
    texture->Lock();
    texture->Unlock();
    EXPECT_EQ(GLNameOf(texture.Get()), name);
    // Plain GL_LINEAR, with no mipmap mode, for both filters.
    EXPECT_EQ(TextureParameter(texture.Get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(texture.Get(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(texture.Get(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(texture.Get(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    // Unlocking without having changed anything must leave the uploaded pixels in place.
    EXPECT_EQ(ReadLevel0(texture.Get(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.size()), pixels);
}

TEST_F(GLDeviceTest, HalfFloatRowsOfOddWidthRoundTrip)
{
    // 1, 0.5, -2 / 0, 65504, 1/3: rows of six bytes, which a four-byte
    // alignment would pad.
    const uint16_t halves[] = {0x3C00, 0x3800, 0xC000, 0x0000, 0x7BFF, 0x3555};
    zv::RefPtr<ITexture> texture = NewTexture(3, 2, TextureFormat::R16_Float, halves);
    std::vector<uint8_t> expected(sizeof(halves));
    std::memcpy(expected.data(), halves, sizeof(halves));
    // Reading as GL_RED and GL_HALF_FLOAT asks for the stored type, so the bits can be compared
    // unchanged, 3 * 2 * 2 = 12 bytes in all.
    EXPECT_EQ(ReadLevel0(texture.Get(), GL_RED, GL_HALF_FLOAT, sizeof(halves)), expected);
}

TEST_F(GLDeviceTest, UploadsOutsideTheTextureOrTheBytesGivenAreRefused)
{
    zv::RefPtr<ITexture> texture = NewTexture(4, 4, TextureFormat::R8G8B8A8);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 1);
    struct Case
    {
        zv::Point at;
        zv::Size size;
        size_t bytes;
    };
    // Each case breaks one rule: 63 bytes where 4 * 4 * 4 = 64 are needed, a right edge at 1 + 4 =
    // 5, a bottom edge at 3 + 2 = 5, a negative position, a negative width. The last four pass
    // ample bytes, so only the rectangle can be the reason.
    const Case cases[] = {
        {zv::Point(0, 0), zv::Size(4, 4), pixels.size() - 1},
        {zv::Point(1, 0), zv::Size(4, 1), pixels.size()},
        {zv::Point(0, 3), zv::Size(1, 2), pixels.size()},
        {zv::Point(-1, 0), zv::Size(1, 1), pixels.size()},
        {zv::Point(0, 0), zv::Size(-1, 1), pixels.size()},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(texture->SetSubData(c.at, pixels.data(), c.bytes, c.size), zv::ArgumentException)
            << c.at.x << "," << c.at.y << " " << c.size.width << "x" << c.size.height << " " << c.bytes;
    }
    // Size and byte count are right here; only the pointer is missing.
    EXPECT_THROW(texture->SetSubData(zv::Point(0, 0), nullptr, 64, zv::Size(4, 4)), zv::ArgumentException);
    EXPECT_THROW(texture->Unlock(), zv::InvalidOperationException) << "not locked";
}

// The refusals depend on the kind of texture, not on the arguments: the same one-pixel upload is
// within the bounds of both.
TEST_F(GLDeviceTest, RenderTargetsAndDepthBuffersRefuseWhatTheyCannotDo)
{
    zv::RefPtr<ITexture> target = NewRenderTarget(4, 4);
    zv::RefPtr<ITexture> depth = NewDepthBuffer(4, 4);
    const uint8_t pixel[4] = {};
    EXPECT_EQ(target->GetTextureType(), zv::Driver::TextureType::RenderTarget);
    EXPECT_EQ(depth->GetTextureType(), zv::Driver::TextureType::DepthBuffer);
    EXPECT_THROW(target->SetSamplerState(zv::SamplerState()), zv::InvalidOperationException);
    EXPECT_THROW(target->SetSubData(zv::Point(0, 0), pixel, 4, zv::Size(1, 1)), zv::InvalidOperationException);
    EXPECT_THROW(depth->SetSamplerState(zv::SamplerState()), zv::InvalidOperationException);
    EXPECT_THROW(depth->SetSubData(zv::Point(0, 0), pixel, 4, zv::Size(1, 1)), zv::InvalidOperationException);
    // A depth buffer refuses both halves of the pair, so Unlock fails for its type as well as for
    // the missing lock.
    EXPECT_THROW(depth->Lock(), zv::InvalidOperationException);
    EXPECT_THROW(depth->Unlock(), zv::InvalidOperationException);
    // Sizes that are not powers of two stay as asked.
    zv::RefPtr<ITexture> odd = NewTexture(3, 5, TextureFormat::R32_Float);
    EXPECT_EQ(odd->GetRealSize(), zv::Size(3, 5));
}

}  // namespace
