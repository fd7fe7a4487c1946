/*
 * Exercises the graphics front end, from renderer, textures and buffers to the manager itself, on
 * the recording device, mostly in both immediate and threaded mode. Tests work through the
 * front-end objects, run the recorded commands where needed, and then compare the device's call
 * log or its pixels with what they expect. The modes differ in what a lock does and in who may
 * change the device, so several tests branch on Threaded(). Device changes are tested in immediate
 * mode by detaching the device and attaching a new one, which shows what the objects keep on their
 * own.
 */
#include "../core/IOTestSupport.h"
#include "Base/Exception.h"
#include "FrontEndFixture.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ColorF.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/ScopedTextureLock.h"
#include "Graphics/IndexBuffer.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/Texture2D.h"
#include "Graphics/VertexBuffer.h"
#include "GraphicsTestSupport.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using zv::Bitmap;
using zv::RefPtr;
using zv::Size;
using zv::Texture2D;
using zv::TextureFormat;
using zvtest::FrontEndTest;

int Count(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Gives -1 for a name that isn't there. That is less than any real index, so an order check with
// EXPECT_LT would pass if the first call were missing; the tests therefore assert that it is
// present beforehand.
int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// A 3 x 2 image with distinct red, green and blue in each pixel.
RefPtr<Bitmap> TestImage(int width = 3, int height = 2)
{
    RefPtr<Bitmap> image = zvtest::MakeBitmap(width, height, zv::PixelFormat::R8G8B8A8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel (2, 1), for example, is red 12, green 101, blue 202. Differing channels reveal
            // swapped colors, and differing columns and rows reveal a shifted copy.
            image->SetPixel(x, y, zv::Color(uint8_t(10 + x), uint8_t(100 + y), uint8_t(200 + x), 255));
        }
    }
    return image;
}

using RendererTest = FrontEndTest;

TEST_P(RendererTest, ATargetSetTwiceIsHeldOnce)
{
    RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(Size(8, 8));
    zv::Details::Renderer* renderer = mManager->GetRenderer();
    renderer->SetRenderTarget(1, target.Get());
    renderer->SetRenderTarget(1, target.Get());
    // One reference is the test's own and one the renderer's. Setting the same target again must
    // not add a third, or clearing the slot below would leave one behind.
    EXPECT_EQ(target->GetReferenceCount(), 2);
    EXPECT_EQ(renderer->GetRenderTarget(1), target.Get());
    renderer->SetRenderTarget(1, nullptr);
    EXPECT_EQ(target->GetReferenceCount(), 1);
    // Slots 4 and -1 lie outside the range that the renderer accepts.
    EXPECT_THROW(renderer->SetRenderTarget(4, target.Get()), zv::ArgumentException);
    EXPECT_THROW(renderer->GetRenderTarget(-1), zv::ArgumentException);
}

TEST_P(RendererTest, StatesAreStoredAtOnceAndReachTheDeviceInOrder)
{
    zv::Details::Renderer* renderer = mManager->GetRenderer();
    zv::RenderState state;
    state.AlphaBlendEnabled = true;
    Device()->ClearCalls();
    renderer->Begin();
    renderer->SetRenderState(state);
    renderer->Clear(zv::ClearFlags::All, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
    renderer->End();
    // Read before RunRecorded on purpose: the front end must already know the new state while the
    // commands for the device may still be waiting.
    EXPECT_TRUE(renderer->GetRenderState() == state);
    RunRecorded();
    const auto names = CallNames();
    // Rules out the -1 of a missing call before the order is compared.
    ASSERT_GE(IndexOf(names, "Renderer.Begin"), 0);
    EXPECT_LT(IndexOf(names, "Renderer.Begin"), IndexOf(names, "Renderer.Clear"));
    EXPECT_LT(IndexOf(names, "Renderer.Clear"), IndexOf(names, "Renderer.End"));
}

TEST_P(RendererTest, WithoutADeviceDrawingIsRefused)
{
    if (Threaded()) {
        GTEST_SKIP() << "devices change only without a rendering thread";
    }
    // Takes the device away, so the Clear below has nothing to draw with.
    mManager->ChangeDevice(nullptr);
    EXPECT_THROW(mManager->GetRenderer()->Clear(zv::ClearFlags::Color, zv::ColorF(), 1.0f, 0),
                 zv::InvalidOperationException);
}

INSTANTIATE_TEST_SUITE_P(Modes, RendererTest, ::testing::Bool(), zvtest::ModeName);

using TextureTest = FrontEndTest;

TEST_P(TextureTest, LockAndUnlockTraffic)
{
    RefPtr<Texture2D> texture = Texture2D::Create(4, 4);
    Device()->ClearCalls();
    // Two rounds, so that a lock after an unlock is covered as well as the first one.
    for (int i = 0; i < 2; ++i) {
        Bitmap* bitmap = texture->Lock();
        ASSERT_NE(bitmap, nullptr);
        bitmap->SetPixel(0, 0, zv::Color(1, 2, 3, 4));
        texture->Unlock();
    }
    RunRecorded();
    const auto names = CallNames();
    if (Threaded()) {
        // Each unlock uploads the whole surface; the device is never locked.
        EXPECT_EQ(Count(names, "Texture.SetSubData"), 2);
        EXPECT_EQ(Count(names, "Texture.Lock"), 0);
        // The 64 is the whole surface in bytes: 4 x 4 pixels of 4 bytes each.
        EXPECT_EQ(Device()->GetCalls("Texture.SetSubData")[0].arguments, "0, 0, 64, 4, 4");
    } else {
        // In immediate mode each front-end lock goes straight to the device's texture, so there is
        // no separate upload.
        EXPECT_EQ(Count(names, "Texture.Lock"), 2);
        EXPECT_EQ(Count(names, "Texture.SetSubData"), 0);
    }
}

// A render target's contents come from drawing, so its lock has to run the commands waiting ahead
// of it. There is no RunRecorded here: the lock alone must bring the Clear to the device, and in
// threaded mode that is what is being tested.
TEST_P(TextureTest, ARenderTargetLockRunsWhatWasRecordedFirst)
{
    RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(Size(4, 4));
    Device()->ClearCalls();
    mManager->GetRenderer()->Clear(zv::ClearFlags::Color, zv::ColorF(), 1.0f, 0);
    ASSERT_NE(target->Lock(), nullptr);
    const auto names = CallNames();
    ASSERT_GE(IndexOf(names, "Renderer.Clear"), 0);
    EXPECT_LT(IndexOf(names, "Renderer.Clear"), IndexOf(names, "Texture.Lock"));
    target->Unlock();
    // The unlock reaches the device without a further push as well.
    EXPECT_EQ(Count(CallNames(), "Texture.Unlock"), 1);
}

TEST_P(TextureTest, ADepthBufferLocksToNothingWhenThreaded)
{
    RefPtr<zv::DepthBuffer> depth = zv::DepthBuffer::Create(Size(4, 4));
    EXPECT_EQ(depth->GetReferenceCount(), 1);
    if (!Threaded()) {
        // In immediate mode the lock is refused with an exception; in threaded mode the same call
        // gives null.
        EXPECT_THROW(depth->Lock(), zv::InvalidOperationException);
        return;
    }
    Device()->ClearCalls();
    EXPECT_EQ(depth->Lock(), nullptr);
    depth->Unlock();
    // Neither the lock nor the unlock may leave a command in the list.
    EXPECT_EQ(mManager->GetPrimaryRenderingCommandList()->GetCommandCount(), 0);
}

TEST_P(TextureTest, ABlitThenLockSeesTheBlit)
{
    // The texture stores blue first while the image stores red first, so the blit has to convert.
    RefPtr<Texture2D> texture = Texture2D::Create(4, 4, TextureFormat::B8G8R8A8);
    RefPtr<Bitmap> image = TestImage();
    texture->Blt(1, 1, image.Get());
    // Another format converts for a blit and is refused for sub-data.
    EXPECT_THROW(texture->SetSubData(zv::Point(0, 0), image.Get()), zv::NotImplementedException);
    // The 3 x 2 image at (3, 3) would reach past the 4 x 4 texture, and such a blit is refused,
    // not clipped.
    EXPECT_THROW(texture->Blt(3, 3, image.Get()), zv::ArgumentException);
    EXPECT_THROW(texture->Blt(0, 0, static_cast<Bitmap*>(nullptr)), zv::ArgumentException);
    Bitmap* locked = texture->Lock();
    ASSERT_NE(locked, nullptr);
    // B, G, R, A in memory.
    EXPECT_EQ(zvtest::PixelBytes(*locked, 2, 1), (std::vector<uint8_t>{201, 100, 11, 255}));
    texture->Unlock();
    // The unlock's upload of the whole surface keeps the blit.
    RunRecorded();
    // Locks the device's texture itself, past the front end, to see what was really uploaded.
    zv::Driver::ScopedTextureLock device(texture->GetDeviceObject());
    EXPECT_EQ(zvtest::PixelBytes(*device.GetBitmap(), 2, 1), (std::vector<uint8_t>{201, 100, 11, 255}));
}

TEST_P(TextureTest, AStoredRenderingFailureReachesARenderTargetLock)
{
    if (!Threaded()) {
        GTEST_SKIP() << "only the rendering thread stores failures";
    }
    RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(Size(4, 4));
    // Makes the recording device fail at the Clear, which in threaded mode runs on the rendering
    // thread and not in the call below.
    Device()->FailCall("Renderer.Clear");
    // Only recorded here, so the failure can't surface until the lock pushes the list.
    mManager->GetRenderer()->Clear(zv::ClearFlags::Color, zv::ColorF(), 1.0f, 0);
    // The failing list itself: the read lock in it never runs.
    EXPECT_THROW(target->Lock(), zv::InvalidOperationException);
    // Later pushes raise the stored failure and leave the list usable.
    EXPECT_THROW(target->Lock(), zv::Exception);
    // The list must be empty after the failed locks, or their commands would run again with the
    // next push.
    EXPECT_EQ(mManager->GetPrimaryRenderingCommandList()->GetCommandCount(), 0);
    Device()->FailCall("");
}

TEST_P(TextureTest, ATextureBlitBlendsTheSourceRectangle)
{
    RefPtr<Texture2D> source = Texture2D::Create(4, 4);
    RefPtr<Texture2D> target = Texture2D::Create(4, 4);
    source->Clear(zv::Color(10, 20, 30, 255));
    // The rectangle picks a single source pixel, so just (2, 2) of the target may change.
    target->Blt(2, 2, source.Get(), zv::Rect(0, 0, 1, 1));
    // What the blitter makes of the same pixel on an empty bitmap.
    RefPtr<Bitmap> pixel = zvtest::MakeBitmap(1, 1, zv::PixelFormat::R8G8B8A8);
    pixel->Clear(zv::Color(10, 20, 30, 255));
    RefPtr<Bitmap> expected = zvtest::MakeBitmap(1, 1, zv::PixelFormat::R8G8B8A8);
    // The last argument turns blending on. Taking the expected value from the blitter keeps its
    // rounding out of this test.
    expected->BitBlt(0, 0, pixel.Get(), zv::Rect(0, 0, 1, 1), zv::Color::White, true);
    Bitmap* locked = target->Lock();
    EXPECT_EQ(zvtest::PixelBytes(*locked, 2, 2), zvtest::PixelBytes(*expected, 0, 0));
    // Outside the blit the new texture still holds zeros.
    EXPECT_EQ(zvtest::PixelBytes(*locked, 3, 3), (std::vector<uint8_t>{0, 0, 0, 0}));
    target->Unlock();
    EXPECT_THROW(target->Blt(0, 0, static_cast<zv::Texture*>(nullptr), zv::Rect(0, 0, 1, 1)), zv::ArgumentException);
}

// The engine's whole-texture rectangle, from the corner and from inside.
TEST_P(TextureTest, ATextureBlitOfTheWholeTextureStaysInsideTheTarget)
{
    RefPtr<Texture2D> source = Texture2D::Create(4, 4);
    source->Clear(zv::Color(10, 20, 30, 255));
    const zv::Rect whole(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    // The positions cover the corner, the inside, the last pixel, just past the edge and both ends
    // of int. With a width of INT_MAX, adding position and width would overflow for each position
    // above zero, so clipping must manage without that sum.
    for (int at : {0, 1, 3, 4, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        RefPtr<Texture2D> target = Texture2D::Create(4, 4);
        target->Blt(at, at, source.Get(), whole);
        // Starts at source pixel (1, 1), which leaves three columns of the 4 x 4 source, and takes
        // two rows. It covers up to three columns of the target's top two rows.
        target->Blt(at, 0, source.Get(), zv::Rect(1, 1, std::numeric_limits<int>::max(), 2));
        // An opaque source blended once gives alpha 254, twice 255.
        const int from = std::max(at, 0);
        Bitmap* locked = target->Lock();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Counts how many of the two blits cover the pixel. For at = 1, pixel (1, 1) is
                // covered by both and (1, 0) by the second alone, while (0, 0) stays empty. The
                // order of the conditions matters: for INT_MAX, x >= from fails first, so from + 3
                // is never computed and can't overflow.
                const int covers = (x >= from && y >= from ? 1 : 0) + (x >= from && x < from + 3 && y < 2 ? 1 : 0);
                EXPECT_EQ(covers == 2 ? 255 : covers == 1 ? 254 : 0, zvtest::PixelBytes(*locked, x, y)[3])
                    << at << " at " << x << "," << y;
            }
        }
        target->Unlock();
    }
}

TEST_P(TextureTest, RefusedFormatsAndSizes)
{
    struct Case
    {
        Size size;
        int format;
    };
    // The bad sizes come with a usable format and the bad formats with a usable size, so each case
    // has one reason to be refused.
    const Case badArguments[] = {{Size(0, 4), 1}, {Size(4, -1), 1}, {Size(4, 4), 10}, {Size(4, 4), -1}};
    for (const Case& c : badArguments) {
        EXPECT_THROW(Texture2D::Create(c.size, static_cast<TextureFormat>(c.format)), zv::ArgumentException)
            << c.size.width << " x " << c.size.height << ", format " << c.format;
    }
    // Formats without a CPU layout keep no pixels to work on.
    const TextureFormat noLayout[] = {TextureFormat::R16G16B16A16_Float, TextureFormat::R16_Float,
                                      TextureFormat::R32_Float, TextureFormat::D24S8};
    // 256 bytes, more than any of these formats needs: the widest takes 8 bytes a pixel, 128 for
    // the whole texture. The refusal therefore can't be put down to short data.
    const std::vector<uint8_t> block(4 * 4 * 16);
    for (TextureFormat format : noLayout) {
        RefPtr<Texture2D> texture = Texture2D::Create(4, 4, format);
        EXPECT_THROW(texture->Clear(zv::Color::White), zv::InvalidOperationException);
        EXPECT_THROW(texture->Blt(0, 0, TestImage().Get()), zv::InvalidOperationException);
        EXPECT_THROW(texture->SetSubData(zv::Point(0, 0), block.data()), zv::InvalidOperationException);
        if (Threaded()) {
            // Checked in threaded mode alone, where an unlock uploads the CPU-side surface that
            // these formats don't have.
            EXPECT_THROW(texture->Unlock(), zv::InvalidOperationException);
        }
    }
}

TEST_P(TextureTest, ACachedTextureIsParkedThenRevived)
{
    RefPtr<zv::CacheManager> cache = zv::NewObject<zv::CacheManager>(4, 0);
    const zv::CacheKey key("texture");
    Texture2D* raw = nullptr;
    {
        RefPtr<Texture2D> texture = Texture2D::Create(4, 4);
        // Holds no reference. It is kept to compare addresses, so the end of the scope drops the
        // test's last reference and the cache takes the texture as unused.
        raw = texture.Get();
        cache->RegisterCacheObject(key, texture.Get());
    }
    EXPECT_EQ(cache->GetUnusedCount(), 1);
    zv::ICacheObject* found = cache->FindObjectAddRef(key);
    // The same object comes back, not a new one, and it no longer counts as unused.
    EXPECT_EQ(found, static_cast<zv::ICacheObject*>(raw));
    EXPECT_EQ(cache->GetUnusedCount(), 0);
    // FindObjectAddRef returned a raw pointer with a reference added, which has to be given back
    // by hand before the cache is finalized.
    found->Release();
    cache->Finalize();
}

INSTANTIATE_TEST_SUITE_P(Modes, TextureTest, ::testing::Bool(), zvtest::ModeName);

// PNG textures, decoded by the engine or (as Direct3D 9 does) by the device.
class PngTextureTest : public FrontEndTest
{
protected:
    // Left empty because these tests call Start themselves with their own arguments. The inherited
    // TearDown still runs, and its Stop has nothing to do after a test that has already stopped.
    void SetUp() override {}

    // Writes to the same file name on each call, so a later image replaces the earlier one.
    std::string WritePng(const Bitmap& image)
    {
        const std::string path = mDirectory.Path("image.png");
        image.Save(path.c_str());
        return path;
    }

    zvtest::TempDirectory mDirectory;
};

TEST_P(PngTextureTest, KeepsItsPixelsThroughLocksBlitsAndDeviceChanges)
{
    for (bool deviceDecodes : {false, true}) {
        SCOPED_TRACE(deviceDecodes ? "device decodes" : "engine decodes");
        // Platform loading is requested in both rounds, but it takes effect with DirectX9 alone,
        // as the next check shows.
        Start(GetParam(), deviceDecodes ? zv::GraphicsAPI::DirectX9 : zv::GraphicsAPI::OpenGL, true);
        EXPECT_EQ(mManager->IsPlatformTextureLoading(), deviceDecodes);
        const std::string path = WritePng(*TestImage());
        RefPtr<Texture2D> texture = Texture2D::Create(zv::StringRef(path.c_str()), TextureFormat::B8G8R8A8);
        // One platform-loading call proves that the device did the decoding; none means that the
        // engine did.
        EXPECT_EQ(Count(CallNames(), "Device.CreateTexturePlatformLoading"), deviceDecodes ? 1 : 0);
        ASSERT_EQ(texture->GetSize(), Size(3, 2));
        {
            Bitmap* locked = texture->Lock();
            // Pixel (2, 1) of the test image, red 12, green 101, blue 202, read in the texture's
            // blue-first order.
            EXPECT_EQ(zvtest::PixelBytes(*locked, 2, 1), (std::vector<uint8_t>{202, 101, 12, 255}));
            texture->Unlock();
        }
        RefPtr<Bitmap> patch = zvtest::MakeBitmap(1, 1, zv::PixelFormat::R8G8B8A8);
        patch->SetPixel(0, 0, zv::Color(7, 8, 9, 255));
        texture->Blt(0, 0, patch.Get());
        // Brings the upload and the blit to the device before its texture is read below.
        RunRecorded();
        if (!Threaded()) {
            mManager->ChangeDevice(nullptr);
            // The new device starts without the texture, so the pixels checked below must have
            // been restored from what the front end kept, including the patch.
            mManager->ChangeDevice(zv::NewObject<zvtest::RecordingGraphicsDevice>().Get());
        }
        {
            zv::Driver::ScopedTextureLock lock(texture->GetDeviceObject());
            // The patch's red 7, green 8, blue 9 in blue-first order. The next check shows that
            // the rest of the image survived the blit.
            EXPECT_EQ(zvtest::PixelBytes(*lock.GetBitmap(), 0, 0), (std::vector<uint8_t>{9, 8, 7, 255}));
            EXPECT_EQ(zvtest::PixelBytes(*lock.GetBitmap(), 2, 1), (std::vector<uint8_t>{202, 101, 12, 255}));
        }
        // Released before Stop, so the texture doesn't outlive the manager it was created under.
        texture = nullptr;
        Stop();
    }
}

TEST_P(PngTextureTest, MissingFilesAndNonImages)
{
    Start(GetParam());
    EXPECT_THROW(Texture2D::Create(zv::StringRef(mDirectory.Path("none.png").c_str())),
                 zv::FileNotFoundException);
    const char text[] = "not an image";
    // Readable bytes that are no image raise a format error, unlike the missing file above.
    EXPECT_THROW(Texture2D::Create(text, sizeof(text)), zv::InvalidFormatException);
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Modes, PngTextureTest, ::testing::Bool(), zvtest::ModeName);

// Always immediate, since devices can't be changed in threaded mode. It replaces the inherited
// SetUp, which reads the test parameter that a plain TEST_F doesn't have, and asks for
// power-of-two textures before Start makes the device.
class ImmediateDeviceChangeTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        mPowerOfTwo = true;
        Start(false);
    }
};

TEST_F(ImmediateDeviceChangeTest, KeepsAnImageStoredWiderThanItIs)
{
    RefPtr<Texture2D> texture = Texture2D::Create(100, 60);
    // Each side is rounded up to the next power of two, 100 to 128 and 60 to 64, so a stored row
    // is longer than an image row.
    ASSERT_EQ(texture->GetRealSize(), Size(128, 64));
    {
        Bitmap* locked = texture->Lock();
        for (int y = 0; y < 60; ++y) {
            // Marks the last and first image columns with values that change by row. If a copy
            // mixed up the 100-pixel and 128-pixel row lengths, the marks would land in other
            // columns or rows.
            locked->SetPixel(99, y, zv::Color(uint8_t(y), 1, 2, 255));
            locked->SetPixel(0, y, zv::Color(3, uint8_t(y), 4, 255));
        }
        texture->Unlock();
    }
    mManager->ChangeDevice(nullptr);
    // Built here and not by the override, so the fixture's power-of-two setting isn't applied to
    // it.
    mManager->ChangeDevice(zv::NewObject<zvtest::RecordingGraphicsDevice>().Get());
    Bitmap* surface = texture->GetPrimarySurface();
    for (int y = 0; y < 60; ++y) {
        ASSERT_EQ(zvtest::PixelBytes(*surface, 99, y), (std::vector<uint8_t>{uint8_t(y), 1, 2, 255})) << y;
        ASSERT_EQ(zvtest::PixelBytes(*surface, 0, y), (std::vector<uint8_t>{3, uint8_t(y), 4, 255})) << y;
    }
}

using BufferTest = FrontEndTest;

TEST_P(BufferTest, BuffersKeepLayoutCountsUsageAndBytes)
{
    const zv::VertexElement elements[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
        {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
        {0, zv::VertexElementType::Float2, zv::VertexElementUsage::TexCoord, 0},
    };
    RefPtr<zv::VertexBuffer> vertices =
        zv::VertexBuffer::Create(mManager.Get(), elements, 3, 2, nullptr, zv::DeviceResourceUsage::Dynamic);
    const uint16_t indices[] = {1, 2, 3};
    RefPtr<zv::IndexBuffer> index = zv::IndexBuffer::Create(mManager.Get(), 3, indices);
    EXPECT_EQ(index->GetIndexStride(), 2);
    {
        zv::ByteBuffer* bytes = vertices->Lock();
        // A vertex takes 12 bytes for Float3, 4 for Color and 8 for Float2, 24 in all, and there
        // are two vertices.
        ASSERT_EQ(bytes->GetSize(), 48u);
        // The very last byte, so a copy that stops short is noticed.
        bytes->GetData()[47] = 0x5A;
        vertices->Unlock();
    }
    RunRecorded();
    for (bool refuse : {true, false}) {
        // In immediate mode an index lock goes to the device, and its refusal reaches the caller.
        // In threaded mode the lock hands out bytes without asking the device, so it works with
        // either setting.
        Device()->SetRefuseIndexLocks(refuse);
        if (Threaded()) {
            zv::ByteBuffer* bytes = index->Lock();
            bytes->GetData()[0] = 9;
            index->Unlock();
        } else if (refuse) {
            EXPECT_THROW(index->Lock(), zv::NotImplementedException);
        }
    }
    RunRecorded();
    if (Threaded()) {
        // Device changes need an immediate manager.
        return;
    }
    mManager->ChangeDevice(nullptr);
    auto device = zv::NewObject<zvtest::RecordingGraphicsDevice>();
    mManager->ChangeDevice(device.Get());
    // The contexts' renderers make buffers of their own.
    const auto made = [&device](const std::string& call, const std::string& arguments) {
        const auto calls = device->GetCalls(call);
        return std::count_if(calls.begin(), calls.end(),
                             [&arguments](const zvtest::DriverCall& c) { return c.arguments == arguments; });
    };
    // The first two numbers are the three elements and two vertices given to Create; one match
    // means that the buffer was made again exactly once.
    EXPECT_EQ(made("Device.CreateVertexBuffer", "3, 2, 1"), 1);
    EXPECT_EQ(vertices->GetVertexElements().GetCount(), 3);
    EXPECT_EQ(vertices->GetBytes()[47], 0x5A);
    // The indices 1, 2, 3 take two bytes each, so byte 2 is the low byte of the second one. The
    // immediate branch never wrote to them.
    EXPECT_EQ(index->GetBytes()[2], 2);
    EXPECT_EQ(made("Device.CreateIndexBuffer", "3, 0, 0"), 1);
}

TEST_P(BufferTest, BadArgumentsAreRefused)
{
    const zv::VertexElement element{0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0};
    // Each call spoils one argument: the manager, then the vertex count, then the element count.
    // The index buffer calls below do the same with manager, index count and format.
    EXPECT_THROW(zv::VertexBuffer::Create(nullptr, &element, 1, 1, nullptr), zv::ArgumentException);
    EXPECT_THROW(zv::VertexBuffer::Create(mManager.Get(), &element, 1, 0, nullptr), zv::ArgumentException);
    EXPECT_THROW(zv::VertexBuffer::Create(mManager.Get(), &element, 0, 1, nullptr), zv::ArgumentException);
    EXPECT_THROW(zv::IndexBuffer::Create(nullptr, 1, nullptr), zv::ArgumentException);
    EXPECT_THROW(zv::IndexBuffer::Create(mManager.Get(), 0, nullptr), zv::ArgumentException);
    EXPECT_THROW(zv::IndexBuffer::Create(mManager.Get(), 1, nullptr, static_cast<zv::IndexBufferFormat>(2)),
                 zv::ArgumentException);
}

INSTANTIATE_TEST_SUITE_P(Modes, BufferTest, ::testing::Bool(), zvtest::ModeName);

using ManagerTest = FrontEndTest;

TEST_P(ManagerTest, InstanceAndDummyTexture)
{
    // Asking with null gives the default instance, which is the manager that Start initialized.
    EXPECT_EQ(zv::GraphicsManager::GetInstance(nullptr), mManager.Get());
    EXPECT_EQ(mManager->GetRenderingThread() != nullptr, Threaded());
    zv::Driver::ITexture* dummy = mManager->GetDummyTexture();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetSize(), Size(32, 32));
    EXPECT_EQ(dummy->GetTextureFormat(), TextureFormat::R8G8B8A8);
    {
        zv::Driver::ScopedTextureLock lock(dummy);
        const std::vector<uint8_t> bytes = zvtest::Bytes(*lock.GetBitmap());
        // Each byte is 255, so the dummy texture is opaque white.
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 255; }));
    }
    if (Threaded()) {
        EXPECT_THROW(mManager->ChangeDevice(nullptr), zv::InvalidOperationException);
    }
    // Stopped early to check that finalizing the manager also clears the default instance.
    Stop();
    EXPECT_EQ(zv::GraphicsManager::GetInstance(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, ManagerTest, ::testing::Bool(), zvtest::ModeName);

TEST(GraphicsManagerTest, NoDefaultInstanceBeforeInitialize)
{
    RefPtr<zv::GraphicsManager> manager = zv::NewObject<zv::GraphicsManager>();
    // Creating a manager doesn't make it the default. A manager passed in explicitly is returned
    // as it is, even before Initialize.
    EXPECT_EQ(zv::GraphicsManager::GetInstance(nullptr), nullptr);
    EXPECT_EQ(zv::GraphicsManager::GetInstance(manager.Get()), manager.Get());
    // Removing what was never added changes nothing.
    RefPtr<Texture2D> stray = zv::NewObject<Texture2D>();
    manager->RemoveResourceObject(stray.Get());
    EXPECT_EQ(manager->GetResourceObjectCount(), 0);
}

// Type records link from Texture2D through Texture to ReflectionObject. The pointers are compared
// as well as the names, so each class must have one record that its base links refer to.
TEST(TextureTypeInfoTest, TextureRecordsChain)
{
    zv::tr::TypeInfo* texture2D = Texture2D::GetClassTypeInfo();
    EXPECT_STREQ(texture2D->GetName().c_str(), "Texture2D");
    ASSERT_EQ(texture2D->GetBaseType(), zv::Texture::GetClassTypeInfo());
    EXPECT_STREQ(zv::Texture::GetClassTypeInfo()->GetName().c_str(), "Texture");
    EXPECT_EQ(zv::Texture::GetClassTypeInfo()->GetBaseType(), zv::tr::ReflectionObject::GetClassTypeInfo());
    RefPtr<Texture2D> texture = zv::NewObject<Texture2D>();
    // An object reports the record of its own class, even one that was made with NewObject and
    // never given a size.
    EXPECT_EQ(texture->GetThisTypeInfo(), texture2D);
}

}  // namespace
