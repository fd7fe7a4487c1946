/*
 * Exercises a graphics device through its recording version, which logs each driver call with its
 * arguments and thread. Created objects enter a list in which the device holds a reference of its
 * own; a present or Finalize() drops those that nobody else holds. Render states are stored when
 * set and sent only when something is drawn or cleared. The remaining tests cover refused
 * arguments, the binding of the rendering thread, device loss and the pixel order of loaded
 * textures.
 */
#include "Recording/RecordingGraphicsDevice.h"

#include "Base/Exception.h"
#include "Base/Point.h"
#include "Base/Rect.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/VertexElement.h"
#include "IO/MemoryStream.h"
#include "Threading/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using zv::RefPtr;
using zv::Size;
using zv::TextureFormat;
using zv::Driver::ITexture;
using zvtest::RecordingGraphicsDevice;

class RecordingDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDevice = zv::NewObject<RecordingGraphicsDevice>();
        mDevice->Initialize(Size(64, 32));
    }
    // A test may already have finalized the device itself, so Finalize() has to bear a second
    // call.
    void TearDown() override { mDevice->Finalize(); }

    // Ends a frame on the default swap chain. Tests use it to trigger the collection of released
    // objects and the simulated device loss.
    void Present() { mDevice->GetDefaultSwapChain()->Present(mDevice->GetDefaultSwapChain()->GetBackBuffer()); }

    RefPtr<RecordingGraphicsDevice> mDevice;
};

TEST_F(RecordingDeviceTest, AReleasedObjectDiesAtTheNextPresent)
{
    ITexture* released = mDevice->CreateTexture(Size(4, 4), 1, TextureFormat::R8G8B8A8, nullptr);
    ITexture* held = mDevice->CreateTexture(Size(4, 4), 1, TextureFormat::R8G8B8A8, nullptr);
    EXPECT_EQ(released->GetReferenceCount(), 2) << "the caller's reference and the list's";
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 2);
    // This leaves only the list's reference. The object is not destroyed at once but waits for the
    // next collection.
    released->Release();
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 2) << "alive until the present";
    Present();
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 1);
    for (int i = 0; i < 3; ++i) {
        Present();
    }
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 1) << "a held object survives any number of presents";
    EXPECT_EQ(held->GetReferenceCount(), 2);
    held->Release();
    // Finalize() collects as well: the object released just above disappears without another
    // present.
    mDevice->Finalize();
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 0);
    // Collecting again with an empty list must change nothing.
    mDevice->GCDeviceResource();
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 0);
}

TEST_F(RecordingDeviceTest, AShaderThatDoesNotCompileRegistersNothing)
{
    zv::ShaderCompileResult result;
    // A failed compile is reported by a null result and the level in the result object, not by an
    // exception, so callers have to check for null.
    EXPECT_EQ(mDevice->CreateShader("", 0, &result), nullptr);
    EXPECT_EQ(result.Level, zv::ShaderCompileResultLevel::Error);
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 0);
    zv::Driver::IShader* shader = mDevice->CreateShader("x", 1, &result);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetVariableByName("missing"), nullptr);
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 1);
    shader->Release();
}

TEST_F(RecordingDeviceTest, AFailingCreationRegistersNothingAndReleasesTheContext)
{
    // Makes the named device call throw, which tests the path where creation has begun but no
    // object exists yet.
    mDevice->FailCall("Device.CreateTexture");
    EXPECT_THROW(mDevice->CreateTexture(Size(4, 4), 1, TextureFormat::R8G8B8A8, nullptr),
                 zv::InvalidOperationException);
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 0);
    // A context lock left held would keep another thread waiting here.
    std::thread other([this] {
        mDevice->LockContext();
        mDevice->UnlockContext();
    });
    other.join();
    mDevice->FailCall("");
    ITexture* texture = mDevice->CreateTexture(Size(4, 4), 1, TextureFormat::R8G8B8A8, nullptr);
    texture->Release();
}

TEST_F(RecordingDeviceTest, RenderingThreadBindingIsExclusive)
{
    EXPECT_THROW(mDevice->DetachRenderingThread(), zv::InvalidOperationException);
    // An id of 0 means that no thread is attached, which is also why detaching is refused at this
    // point.
    EXPECT_EQ(mDevice->GetRenderingThreadId(), 0u);
    mDevice->AttachRenderingThread();
    const uint32_t id = mDevice->GetRenderingThreadId();
    EXPECT_NE(id, 0u);
    // A second attach is refused even from the thread that is already bound; it has to detach
    // first.
    EXPECT_THROW(mDevice->AttachRenderingThread(), zv::InvalidOperationException);
    EXPECT_EQ(mDevice->GetRenderingThreadId(), id) << "a refused attach leaves the id";
    mDevice->DetachRenderingThread();
    EXPECT_EQ(mDevice->GetRenderingThreadId(), 0u);
}

TEST_F(RecordingDeviceTest, FlushStatesSendsOnlyTheDifferingParts)
{
    zv::Driver::IRenderer* renderer = mDevice->GetRenderer();
    const zv::ColorF black(0, 0, 0, 1);
    // A clear also sends pending states. As nothing has been set yet, the wanted and current
    // states are equal and no state call is made.
    renderer->Clear(zv::ClearFlags::All, black, 1.0f, 0);
    EXPECT_TRUE(mDevice->GetCalls("Renderer.ApplyRenderState").empty()) << "equal states make no device call";
    EXPECT_TRUE(mDevice->GetCalls("Renderer.ApplyDepthStencilState").empty());

    zv::RenderState state;
    state.AlphaBlendEnabled = true;
    state.SourceBlend = zv::BlendFactor::SourceAlpha;
    // Only stores the wanted state; comparing and sending it wait for the draw below.
    renderer->SetRenderState(state);
    zv::DepthStencilState depth;
    depth.StencilReferenceValue = 3;
    renderer->SetDepthStencilState(depth);
    EXPECT_TRUE(mDevice->GetCalls("Renderer.ApplyRenderState").empty()) << "nothing reaches the device before a draw";
    renderer->DrawPrimitive(nullptr, zv::PrimitiveType::TriangleList, 0, 1);

    std::vector<std::string> parts;
    for (const zvtest::DriverCall& call : mDevice->GetCalls("Renderer.ApplyRenderState")) {
        parts.push_back(call.arguments);
    }
    // There is one call for each field that differs, so the untouched fields of the state do not
    // appear.
    EXPECT_EQ(parts, (std::vector<std::string>{"AlphaBlendEnabled", "SourceBlend"}));
    const auto depthCalls = mDevice->GetCalls("Renderer.ApplyDepthStencilState");
    ASSERT_EQ(depthCalls.size(), 1u);
    EXPECT_EQ(depthCalls[0].arguments, "StencilReferenceValue");

    mDevice->ClearCalls();
    // This clear compares the states again. Had the draw not kept the sent state as the current
    // one, both parts would be sent a second time.
    renderer->Clear(zv::ClearFlags::Color, black, 1.0f, 0);
    EXPECT_TRUE(mDevice->GetCalls("Renderer.ApplyRenderState").empty()) << "the new state became the current one";
}

TEST_F(RecordingDeviceTest, RendererRefusesTargetsOfTheWrongKind)
{
    zv::Driver::IRenderer* renderer = mDevice->GetRenderer();
    ITexture* normal = mDevice->CreateTexture(Size(4, 4), 1, TextureFormat::R8G8B8A8, nullptr);
    ITexture* depth = mDevice->CreateDepthBuffer(4, 4, TextureFormat::D24S8);
    ITexture* target = mDevice->CreateRenderTarget(4, 4, 1, TextureFormat::R8G8B8A8);
    // A color slot accepts neither an ordinary texture nor a depth buffer, and the depth slot
    // below does not accept a color target.
    EXPECT_THROW(renderer->SetRenderTarget(0, normal), zv::ArgumentException);
    EXPECT_THROW(renderer->SetRenderTarget(0, depth), zv::ArgumentException);
    EXPECT_THROW(renderer->SetDepthBuffer(target), zv::ArgumentException);
    // Slot numbers are checked at both ends, for setting and for getting: 4 is too high and -1 too
    // low.
    EXPECT_THROW(renderer->SetRenderTarget(4, target), zv::ArgumentException);
    EXPECT_THROW(renderer->GetRenderTarget(-1), zv::ArgumentException);
    renderer->SetRenderTarget(1, target);
    EXPECT_EQ(renderer->GetRenderTarget(1), target);
    // The three references are the caller's, the device list's and the one the renderer holds
    // while the target is bound.
    EXPECT_EQ(target->GetReferenceCount(), 3);
    // Unbinding gives up the renderer's reference, so the Release() at the end leaves only the
    // list's.
    renderer->SetRenderTarget(1, nullptr);
    // Depth buffers offer neither a lock nor sampler states, and the back buffer takes no sampler
    // states either.
    EXPECT_THROW(depth->Lock(), zv::InvalidOperationException);
    EXPECT_THROW(depth->SetSamplerState(zv::SamplerState()), zv::InvalidOperationException);
    EXPECT_THROW(mDevice->GetDefaultSwapChain()->GetBackBuffer()->SetSamplerState(zv::SamplerState()),
                 zv::InvalidOperationException);
    // Four bytes are the right amount for one pixel, so it is the kind of texture that is refused
    // and not the size.
    EXPECT_THROW(target->SetSubData(zv::Point(0, 0), "abcd", 4, Size(1, 1)), zv::InvalidOperationException);
    for (ITexture* texture : {normal, depth, target}) {
        texture->Release();
    }
}

TEST_F(RecordingDeviceTest, TexturesKeepTheirPixels)
{
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
    ITexture* texture = mDevice->CreateTexture(Size(2, 2), 1, TextureFormat::R8G8B8A8, nullptr);
    // Writes a block one pixel wide and two high into the right column, so the source rows are
    // packed while the target rows are 8 bytes apart.
    texture->SetSubData(zv::Point(1, 0), pixels, sizeof(pixels), Size(1, 2));
    // Starting at row 1 with a height of 2 would end at row 3, outside the 2 by 2 texture.
    EXPECT_THROW(texture->SetSubData(zv::Point(1, 1), pixels, sizeof(pixels), Size(1, 2)), zv::ArgumentException);
    // One by two pixels of four bytes need 8 bytes, and only 4 are offered.
    EXPECT_THROW(texture->SetSubData(zv::Point(0, 0), pixels, 4, Size(1, 2)), zv::ArgumentException);
    zv::Bitmap* bitmap = texture->Lock();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetSize(), Size(2, 2));
    EXPECT_EQ(bitmap->GetPixelFormat(), zv::PixelFormat::R8G8B8A8);
    const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
    // With rows of 8 bytes, pixel (1, 0) takes bytes 4 to 7 and pixel (1, 1) bytes 12 to 15.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 4, bytes + 8), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<uint8_t>(bytes + 12, bytes + 16), (std::vector<uint8_t>{5, 6, 7, 8}));
    texture->Unlock();
    texture->Release();
}

TEST_F(RecordingDeviceTest, BuffersRejectBadSizes)
{
    EXPECT_THROW(mDevice->CreateIndexBuffer(-1, nullptr, zv::IndexBufferFormat::Index16,
                                            zv::DeviceResourceUsage::Static),
                 zv::ArgumentException);
    const zv::VertexElement element{0, zv::VertexElementType::Float4, zv::VertexElementUsage::Position, 0};
    EXPECT_THROW(mDevice->CreateVertexBuffer(&element, 1, -1, nullptr, zv::DeviceResourceUsage::Static),
                 zv::ArgumentException);
    // A null element array is refused when the count says that there is one element.
    EXPECT_THROW(mDevice->CreateVertexBuffer(nullptr, 1, 1, nullptr, zv::DeviceResourceUsage::Static),
                 zv::ArgumentException);
    // Nearly 2^62 pixels of 16 bytes pass even 64 bits. This has to surface as an overflow and not
    // wrap to a small size that would seem valid.
    EXPECT_THROW(mDevice->CreateTexture(Size(0x7FFFFFFF, 0x7FFFFFFF), 1, TextureFormat::R32G32B32A32_Float, nullptr),
                 zv::OverflowException);
    EXPECT_THROW(mDevice->CreateTexture(Size(-1, 4), 1, TextureFormat::R8G8B8A8, nullptr), zv::ArgumentException);
    // None of the refused creations may leave an entry in the device's list.
    EXPECT_EQ(mDevice->GetDeviceObjectCount(), 0);
    zv::Driver::IVertexBuffer* buffer =
        mDevice->CreateVertexBuffer(&element, 1, 2, nullptr, zv::DeviceResourceUsage::Dynamic);
    // A Float4 element takes 16 bytes, so two vertices make 32. The write below would end at 30 +
    // 4 = 34 and is refused.
    EXPECT_EQ(buffer->GetByteCount(), 32u);
    EXPECT_THROW(buffer->SetSubData(30, "abcd", 4), zv::ArgumentException);
    buffer->Release();
}

TEST_F(RecordingDeviceTest, IndexLocksAreRefusedAsOpenGLDoes)
{
    const uint16_t indices[] = {0, 1, 2};
    zv::Driver::IIndexBuffer* buffer =
        mDevice->CreateIndexBuffer(3, indices, zv::IndexBufferFormat::Index16, zv::DeviceResourceUsage::Static);
    void* data = nullptr;
    size_t size = 0;
    EXPECT_THROW(buffer->Lock(&data, &size), zv::NotImplementedException);
    // The setting also takes effect for a buffer that already exists, so the same one can now be
    // locked.
    mDevice->SetRefuseIndexLocks(false);
    buffer->Lock(&data, &size);
    // Three 16-bit indices take 6 bytes; the lock reports bytes, not indices.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(static_cast<uint16_t*>(data)[2], 2);
    buffer->Unlock();
    buffer->Release();
}

TEST_F(RecordingDeviceTest, CallsAreLoggedWithArgumentsAndThread)
{
    // Drops anything logged during initialization, so that exactly one call is left to examine.
    mDevice->ClearCalls();
    mDevice->GetRenderer()->SetViewport(zv::Rect(1, 2, 30, 40));
    const auto calls = mDevice->GetCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "Renderer.SetViewport");
    EXPECT_EQ(calls[0].arguments, "1, 2, 30, 40");
    EXPECT_EQ(calls[0].threadId, zv::Thread::GetCurrentThreadId());
}

TEST_F(RecordingDeviceTest, DeviceStatesFollowLossAndReset)
{
    EXPECT_EQ(mDevice->GetDeviceState(), zv::Driver::DeviceState::Enabled);
    // Resetting is refused while the device is enabled and also while it is merely lost; it works
    // only once OnLostDevice() has moved it to Paused.
    EXPECT_THROW(mDevice->ResetDevice(), zv::InvalidOperationException);
    // The loss takes effect with the next present, not at this call.
    mDevice->SetLostAfterPresent(true);
    Present();
    EXPECT_EQ(mDevice->GetDeviceState(), zv::Driver::DeviceState::Lost);
    EXPECT_THROW(mDevice->ResetDevice(), zv::InvalidOperationException);
    mDevice->OnLostDevice();
    EXPECT_EQ(mDevice->GetDeviceState(), zv::Driver::DeviceState::Paused);
    mDevice->ResetDevice();
    // The reset takes both calls, and the state is checked for Enabled only after this second one.
    mDevice->OnResetDevice();
    EXPECT_EQ(mDevice->GetDeviceState(), zv::Driver::DeviceState::Enabled);
}

TEST_F(RecordingDeviceTest, PngFilesAreDecodedAsDirect3D9Does)
{
    const std::string path = ::testing::TempDir() + "recording-device-texture.png";
    {
        // The file is written by the library's own encoder, so the test needs no image stored
        // beside it.
        zv::Bitmap source(Size(2, 1), zv::PixelFormat::R8G8B8A8);
        const uint8_t pixels[] = {10, 20, 30, 255, 40, 50, 60, 128};
        source.CopyRawData(pixels, sizeof(pixels));
        source.Save(path.c_str());
    }
    std::ifstream file(path, std::ios::binary);
    // The whole file is read into memory before it is deleted, so the texture can come only from
    // the stream.
    const std::vector<char> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    std::remove(path.c_str());

    RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(png.data(), png.size(), false);
    ITexture* texture = mDevice->CreateTexturePlatformLoading(stream.Get(), 1, TextureFormat::B8G8R8A8);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetSize(), Size(2, 1));
    EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::B8G8R8A8);
    zv::Bitmap* bitmap = texture->Lock();
    const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
    // In B8G8R8A8 the first and third bytes trade places: 10, 20, 30 becomes 30, 20, 10. The alpha
    // of 128 stays as it is and does not scale the colors.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 128}));
    texture->Unlock();
    texture->Release();

    const char garbage[] = "not a png";
    RefPtr<zv::MemoryStream> bad = zv::MemoryStream::Create(garbage, sizeof(garbage), false);
    // Data that cannot be decoded raises an exception, unlike a shader that does not compile,
    // which gives null.
    EXPECT_THROW(mDevice->CreateTexturePlatformLoading(bad.Get(), 1, TextureFormat::Unknown), zv::Exception);
}

}  // namespace
