/*
 * Runs the Direct3D 9 device layer on a real window and device and reads the results back from
 * textures, buffers, device states and the screen. Frame tests work between BeginFrame and
 * EndFrame, and the draw tests clear to red, draw a centred quad and compare each pixel of the
 * back buffer. Objects a test creates are released at the end of its scope, while the device and
 * its renderer belong to the fixture, so a test that binds its own targets puts the back buffer
 * back. Others cover refused arguments, image decoding and the lost-device sequence.
 */
#include "DX9TestSupport.h"
#include "WindowGrab.h"

#include "../../fuzz/PngChunks.h"
#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Base/Point.h"
#include "Device/DirectX9/DX9Module.h"
#include "Device/DirectX9/DX9Renderer.h"
#include "Device/DirectX9/DX9VertexBuffer.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/ISwapChain.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "IO/MemoryStream.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dx9test::DX9DeviceTest;
using zv::Driver::ITexture;
using zv::Driver::IRenderer;

// Has no alpha: pixels are masked with 0xFFFFFF before they are compared with it.
constexpr uint32_t Red = 0xFF0000;

// Takes over the reference that a Create call returns and releases it at the end of the scope,
// also when a check throws. It adds no reference of its own, so an object must go into one holder
// only; pass it on with get().
template<typename T>
struct Released
{
    T* object;
    explicit Released(T* o) : object(o) {}
    ~Released() { if (object != nullptr) object->Release(); }
    T* operator->() const { return object; }
    T* get() const { return object; }
};

// Position in clip space and a colour: the fixed pipeline draws it as is.
struct Vertex
{
    // The buffers take these bytes as they are: 12 bytes of position, then 4 of colour, 16 in all.
    // The members must stay in the order of QuadElements.
    float x, y, z;
    uint32_t color;
};

// Offsets are not given here; they follow from the order and the sizes of the types, 0 for the
// position and 12 for the colour.
const zv::VertexElement QuadElements[] = {
    {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
    {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
};

// The middle half of the window in both directions.
const Vertex QuadStrip[] = {
    {-0.5f, 0.5f, 0.5f, 0xFF00FF00},
    {0.5f, 0.5f, 0.5f, 0xFF00FF00},
    {-0.5f, -0.5f, 0.5f, 0xFF00FF00},
    {0.5f, -0.5f, 0.5f, 0xFF00FF00},
};

TEST_F(DX9DeviceTest, CreationWritesTheReportAndEndsEnabled)
{
    const std::string path = "dx9_report_test.log";
    // The log has to be open before the device is made, because the report is written during
    // creation.
    ASSERT_TRUE(zv::Logger::Initialize(path.c_str()));
    auto device = MakeDevice(zv::Size(8, 8));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    int lines = 0;
    for (char c : text.str()) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_GE(lines, 27) << text.str();
    EXPECT_NE(text.str().find("X8R8G8B8"), std::string::npos) << text.str();
    // Only the second device is finalized. The checks after it look at the fixture's device, which
    // must still be enabled.
    device->Finalize();
    EXPECT_EQ(zv::Driver::DeviceState::Enabled, mDevice->GetDeviceState());
    EXPECT_TRUE(mDevice->IsStandalone());
    EXPECT_EQ(zv::GraphicsAPI::DirectX9, mDevice->GetGraphicsAPI());
}

TEST_F(DX9DeviceTest, EmptyBackBufferIsOnePixel)
{
    // An empty size is raised to one pixel in each direction instead of failing.
    auto device = MakeDevice(zv::Size(0, 0));
    EXPECT_EQ(zv::Size(1, 1), device->GetDefaultSwapChain()->GetBackBuffer()->GetSize());
    device->Finalize();
    EXPECT_EQ(zv::Size(WindowSide, WindowSide), mDevice->GetDefaultSwapChain()->GetBackBuffer()->GetSize());
}

TEST_F(DX9DeviceTest, HostDeviceIsNotStandaloneAndStillCreatesObjects)
{
    // Given an existing Direct3D device, the new one works on top of it. It has no swap chain of
    // its own, and it refuses a reset.
    auto device = MakeDevice(zv::Size(), mDevice->GetIDirect3DDevice9());
    EXPECT_FALSE(device->IsStandalone());
    EXPECT_EQ(nullptr, device->GetDefaultSwapChain());
    ASSERT_NE(nullptr, device->GetRenderer());
    Released<ITexture> texture(device->CreateTexture(zv::Size(4, 4), 1, zv::TextureFormat::B8G8R8A8, nullptr));
    Released<zv::Driver::IVertexBuffer> vertices(
        device->CreateVertexBuffer(QuadElements, 2, 4, QuadStrip, zv::DeviceResourceUsage::Static));
    Released<ITexture> target(device->CreateRenderTarget(8, 8, 1, zv::TextureFormat::B8G8R8A8));
    EXPECT_EQ(zv::Size(4, 4), texture->GetSize());
    // Four vertices of 16 bytes make 64.
    EXPECT_EQ(sizeof(QuadStrip), vertices->GetByteCount());
    EXPECT_THROW(device->ResetDevice(), zv::InvalidOperationException);
    device->Finalize();
}

TEST_F(DX9DeviceTest, VertexLayoutOffsetsAndStride)
{
    const zv::VertexElement elements[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
        {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
        {0, zv::VertexElementType::Float2, zv::VertexElementUsage::TexCoord, 0},
    };
    Released<zv::Driver::IVertexBuffer> buffer(
        mDevice->CreateVertexBuffer(elements, 3, 2, nullptr, zv::DeviceResourceUsage::Static));
    auto* dx9 = static_cast<zv::Driver::DX9VertexBuffer*>(buffer.get());
    // The position takes 12 bytes, the colour 4 and the texture coordinate 8, so the offsets are
    // 0, 12 and 16 and the stride is 24.
    EXPECT_EQ(24, dx9->GetStride());
    D3DVERTEXELEMENT9 declared[8] = {};
    UINT count = 8;
    ASSERT_EQ(D3D_OK, dx9->GetDeclaration()->GetDeclaration(declared, &count));
    // Three elements and the end marker that closes each Direct3D 9 declaration.
    ASSERT_EQ(4u, count);
    EXPECT_EQ(0, declared[0].Offset);
    EXPECT_EQ(12, declared[1].Offset);
    EXPECT_EQ(16, declared[2].Offset);
    EXPECT_EQ(D3DDECLTYPE_D3DCOLOR, declared[1].Type);
    EXPECT_EQ(D3DDECLUSAGE_TEXCOORD, declared[2].Usage);
}

TEST_F(DX9DeviceTest, StatesReachTheDeviceOnlyWhenChanged)
{
    BeginFrame();
    IRenderer* renderer = mDevice->GetRenderer();
    IDirect3DDevice9* d3d = mDevice->GetIDirect3DDevice9();
    zv::RenderState state;
    state.Culling = zv::CullingMode::None;
    state.AlphaBlendEnabled = true;
    state.SourceBlend = zv::BlendFactor::SourceAlpha;
    renderer->SetRenderState(state);
    zv::DepthStencilState depth;
    depth.DepthTestFunc = zv::CompareFunc::Greater;
    depth.StencilReferenceValue = 7;
    renderer->SetDepthStencilState(depth);
    // The states are read back after a draw call, so the test does not depend on the setters
    // reaching the device at once.
    renderer->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
    DWORD value = 0;
    // The shade mode and the alpha function are not set by this test; they come from the engine's
    // default state.
    const std::pair<D3DRENDERSTATETYPE, DWORD> expected[] = {
        {D3DRS_CULLMODE, D3DCULL_NONE},   {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_ZFUNC, D3DCMP_GREATER},    {D3DRS_STENCILREF, 7},          {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    };
    for (const auto& e : expected) {
        d3d->GetRenderState(e.first, &value);
        EXPECT_EQ(e.second, value) << e.first;
    }
    EndFrame();
}

// The engine changes a host state while it draws and gives it back after.
TEST_F(DX9DeviceTest, LeaveRenderStateRestoresTheHostsStates)
{
    IDirect3DDevice9* d3d = mDevice->GetIDirect3DDevice9();
    // The host's value has to be in place before BeginFrame, as it is the one expected back after
    // EndFrame. It differs from the engine's None, so both the change and the return can be seen.
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    BeginFrame();
    zv::RenderState state;
    state.Culling = zv::CullingMode::None;
    mDevice->GetRenderer()->SetRenderState(state);
    mDevice->GetRenderer()->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
    DWORD value = 0;
    d3d->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), value);
    EndFrame();
    d3d->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), value);
}

TEST_F(DX9DeviceTest, ClearWritesTheTruncatedColourAndSkipsAMissingDepthBuffer)
{
    BeginFrame();
    mDevice->GetRenderer()->Clear(zv::ClearFlags::Color, zv::ColorF(1.0f, 0.5f, 0.25f, 1.0f), 1.0f, 0);
    // Channels are truncated, not rounded: 0.5 times 255 is 127.5 and gives 0x7F, and 0.25 gives
    // 63.75 and 0x3F.
    EXPECT_EQ(0xFF7F3Fu, BackBufferPixel(3, 5));
    // Direct3D 9 fails the whole Clear when depth is asked for and no depth buffer is bound. The
    // blue pixel shows that the depth part was dropped and the colour was still cleared.
    mDevice->GetRenderer()->Clear(zv::ClearFlags::Color | zv::ClearFlags::Depth, zv::ColorF(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(0x0000FFu, BackBufferPixel(0, 0));
    EXPECT_NO_THROW(mDevice->GetRenderer()->Clear(zv::ClearFlags::Depth, zv::ColorF(), 1.0f, 0));
    EndFrame();
}

class DX9DrawTest : public DX9DeviceTest
{
protected:
    // Clears red, draws and checks that exactly the quad's pixels changed.
    template<typename Draw>
    void ExpectQuad(Draw draw)
    {
        // The quad runs from -0.5 to 0.5 in clip space, which is the second and third quarter of
        // the window. With a side of 64 that would be pixels 16 to 47.
        constexpr int Quarter = WindowSide / 4;
        BeginFrame();
        IRenderer* renderer = mDevice->GetRenderer();
        zv::RenderState state;
        // With culling off the winding of the triangles does not matter, and with the depth test
        // off neither does their depth.
        state.Culling = zv::CullingMode::None;
        renderer->SetRenderState(state);
        zv::DepthStencilState depth;
        depth.DepthTestEnabled = false;
        renderer->SetDepthStencilState(depth);
        renderer->Clear(zv::ClearFlags::Color, zv::ColorF(1, 0, 0, 1), 1.0f, 0);
        draw(renderer);
        // The scene is closed before the back buffer is read and opened again afterwards, so that
        // EndFrame finds one to end.
        renderer->End();
        zv::Bitmap* bitmap = mDevice->GetDefaultSwapChain()->GetBackBuffer()->Lock();
        int wrong = 0;
        for (int y = 0; y < WindowSide; ++y) {
            for (int x = 0; x < WindowSide; ++x) {
                uint32_t value = 0;
                // Rows are found through the bitmap's own row size, which may be more than four
                // bytes per pixel. The copy avoids reading an integer from bytes of unknown
                // alignment.
                std::memcpy(&value, bitmap->GetBitmapBuffer().GetConstData() + bitmap->GetRowByteCount() * y + x * 4,
                            4);
                const bool inside = x >= Quarter && x < 3 * Quarter && y >= Quarter && y < 3 * Quarter;
                // A pixel is wrong if it is red inside the quad or not red outside it, that is,
                // when the two conditions are equal.
                wrong += ((value & 0xFFFFFF) == Red) == inside ? 1 : 0;
            }
        }
        mDevice->GetDefaultSwapChain()->GetBackBuffer()->Unlock();
        EXPECT_EQ(0, wrong);
        renderer->Begin();
        EndFrame();
    }
};

TEST_F(DX9DrawTest, QuadFromStaticDynamicAndIndexedBuffers)
{
    for (auto usage : {zv::DeviceResourceUsage::Static, zv::DeviceResourceUsage::Dynamic}) {
        // The same usage goes to the vertex and the index buffer, because the renderer refuses
        // dynamic vertices with static indices.
        Released<zv::Driver::IVertexBuffer> vertices(mDevice->CreateVertexBuffer(QuadElements, 2, 4, QuadStrip, usage));
        ExpectQuad([&](IRenderer* r) { r->DrawPrimitive(vertices.get(), zv::PrimitiveType::TriangleStrip, 0, 2); });
        // These are the strip's two triangles written as a list; they share the edge from vertex 1
        // to vertex 2.
        const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
        Released<zv::Driver::IIndexBuffer> indexBuffer(
            mDevice->CreateIndexBuffer(6, indices, zv::IndexBufferFormat::Index16, usage));
        ExpectQuad([&](IRenderer* r) {
            r->DrawPrimitiveIndexed(vertices.get(), indexBuffer.get(), zv::PrimitiveType::TriangleList, 0, 2);
        });
    }
}

TEST_F(DX9DrawTest, DrawsCheckedBeforeAnyCall)
{
    Released<zv::Driver::IVertexBuffer> staticVertices(
        mDevice->CreateVertexBuffer(QuadElements, 2, 4, QuadStrip, zv::DeviceResourceUsage::Static));
    Released<zv::Driver::IVertexBuffer> dynamicVertices(
        mDevice->CreateVertexBuffer(QuadElements, 2, 4, QuadStrip, zv::DeviceResourceUsage::Dynamic));
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    Released<zv::Driver::IIndexBuffer> staticIndices(
        mDevice->CreateIndexBuffer(6, indices, zv::IndexBufferFormat::Index16, zv::DeviceResourceUsage::Static));
    BeginFrame();
    IRenderer* r = mDevice->GetRenderer();
    // Two strip triangles need four vertices. Starting at vertex 1 they would end at vertex 4, and
    // the last one is 3.
    EXPECT_THROW(r->DrawPrimitive(staticVertices.get(), zv::PrimitiveType::TriangleStrip, 1, 2),
                 zv::ArgumentException);
    // As a list, two triangles need six vertices, and the buffer has four.
    EXPECT_THROW(r->DrawPrimitive(dynamicVertices.get(), zv::PrimitiveType::TriangleList, 0, 2),
                 zv::ArgumentException);
    // Starting at index 3, six indices would end at 8, past the last index, 5.
    EXPECT_THROW(r->DrawPrimitiveIndexed(staticVertices.get(), staticIndices.get(),
                                         zv::PrimitiveType::TriangleList, 3, 2),
                 zv::ArgumentException);
    // Both ranges fit here. What is refused is the mix of usages, so the exception is a different
    // one.
    EXPECT_THROW(r->DrawPrimitiveIndexed(dynamicVertices.get(), staticIndices.get(),
                                         zv::PrimitiveType::TriangleList, 0, 2),
                 zv::InvalidOperationException);
    EXPECT_THROW(r->DrawPrimitive(nullptr, zv::PrimitiveType::TriangleList, 0, 1), zv::ArgumentException);
    EndFrame();
}

TEST_F(DX9DeviceTest, TextureKindsAreCheckedByTheRenderer)
{
    Released<ITexture> texture(mDevice->CreateTexture(zv::Size(4, 4), 1, zv::TextureFormat::B8G8R8A8, nullptr));
    Released<ITexture> depth(mDevice->CreateDepthBuffer(16, 16, zv::TextureFormat::D24S8));
    Released<ITexture> target(mDevice->CreateRenderTarget(16, 16, 1, zv::TextureFormat::R8G8B8A8));
    IRenderer* r = mDevice->GetRenderer();
    // Each binding accepts its own kind only: a plain texture or a depth buffer is no render
    // target, and a render target is no depth buffer.
    EXPECT_THROW(r->SetRenderTarget(0, texture.get()), zv::ArgumentException);
    EXPECT_THROW(r->SetRenderTarget(0, depth.get()), zv::ArgumentException);
    EXPECT_THROW(r->SetDepthBuffer(target.get()), zv::ArgumentException);
    r->SetRenderTarget(0, target.get());
    // Binding a target to slot 0 also sets the viewport to the target's size.
    EXPECT_EQ(zv::Rect(0, 0, 16, 16), static_cast<zv::Driver::DX9Renderer*>(r)->GetViewport());
    // The target was asked for as R8G8B8A8 but reports B8G8R8A8, so callers must go by the format
    // the texture reports.
    EXPECT_EQ(zv::TextureFormat::B8G8R8A8, target->GetTextureFormat());
    EXPECT_EQ(zv::TextureFormat::D24S8, depth->GetTextureFormat());
    EXPECT_THROW(depth->Lock(), zv::InvalidOperationException);
    EXPECT_THROW(depth->SetSamplerState(zv::SamplerState()), zv::InvalidOperationException);
    // Four bytes are the right amount for one pixel, so the refusal is about the kind of texture
    // and not the size of the data.
    EXPECT_THROW(target->SetSubData(zv::Point(), "1234", 4, zv::Size(1, 1)), zv::InvalidOperationException);
    // The renderer outlives the local target, so the back buffer is bound again before the target
    // is released.
    r->SetRenderTarget(0, mDevice->GetDefaultSwapChain()->GetBackBuffer());
}

// Pixel (x, y) of a block holds x + 1, y + 1, 7, 9.
std::vector<uint8_t> Block(int width, int height)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Adding 1 keeps the first two bytes from being zero, so a zero in the texture means
            // that nothing was written there. Width and height must stay below 256 for the values
            // to fit a byte.
            bytes.insert(bytes.end(), {static_cast<uint8_t>(x + 1), static_cast<uint8_t>(y + 1), 7, 9});
        }
    }
    return bytes;
}

TEST_F(DX9DeviceTest, SubDataClippedOnTheTopLeftTakesTheBlocksOwnFirstRowsAndColumns)
{
    Released<ITexture> texture(mDevice->CreateTexture(zv::Size(32, 32), 1, zv::TextureFormat::B8G8R8A8, nullptr));
    const std::vector<uint8_t> block = Block(20, 20);
    // Half of the 20 by 20 block lies outside in each direction, so 10 by 10 pixels are written.
    // They come from the block's own top left: texture pixel (0, 0) holds 1, 1 and not 11, 11.
    texture->SetSubData(zv::Point(-10, -10), block.data(), block.size(), zv::Size(20, 20));
    zv::Bitmap* bitmap = texture->Lock();
    const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
    const size_t row = bitmap->GetRowByteCount();
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(1, bytes[1]);
    // The first byte of pixel (9, 0) is x + 1, and the second byte of pixel (0, 9) is y + 1.
    // Column 10 and row 10 are the first ones left at zero.
    EXPECT_EQ(10, bytes[9 * 4]);
    EXPECT_EQ(10, bytes[row * 9 + 1]);
    EXPECT_EQ(0, bytes[10 * 4]);
    EXPECT_EQ(0, bytes[row * 10]);
    texture->Unlock();

    // One byte less than the 1600 the block needs is refused.
    EXPECT_THROW(texture->SetSubData(zv::Point(0, 0), block.data(), block.size() - 1, zv::Size(20, 20)),
                 zv::ArgumentException);
    // A block that lies wholly outside the texture is no error.
    EXPECT_NO_THROW(texture->SetSubData(zv::Point(40, 40), block.data(), block.size(), zv::Size(20, 20)));
}

TEST_F(DX9DeviceTest, WideFormatsUploadAtTheirPixelSizeAndHaveNoCpuBitmap)
{
    Released<ITexture> texture(
        mDevice->CreateTexture(zv::Size(2, 2), 1, zv::TextureFormat::R32G32B32A32_Float, nullptr));
    ASSERT_EQ(zv::TextureFormat::R32G32B32A32_Float, texture->GetTextureFormat());
    // Four float channels take 16 bytes per pixel, 64 for the whole texture.
    const std::vector<uint8_t> pixels(2 * 2 * 16, 0x3F);
    // 16 bytes would be enough at four bytes per pixel, so this shows that the real pixel size is
    // used for the check.
    EXPECT_THROW(texture->SetSubData(zv::Point(), pixels.data(), 2 * 2 * 4, zv::Size(2, 2)), zv::ArgumentException);
    EXPECT_NO_THROW(texture->SetSubData(zv::Point(), pixels.data(), pixels.size(), zv::Size(2, 2)));
    Released<ITexture> single(mDevice->CreateTexture(zv::Size(2, 2), 1, zv::TextureFormat::R16_Float, nullptr));
    EXPECT_THROW(single->Lock(), zv::InvalidOperationException);
}

TEST_F(DX9DeviceTest, PngDecodesExactly)
{
    std::string rows;
    for (int i = 0; i < 16; ++i) {
        // Red, green, blue and alpha all change with i and stay within a byte, up to 150, 45, 255
        // and 215, so a swapped channel or a misplaced pixel shows up.
        rows += std::string{static_cast<char>(i * 10), static_cast<char>(i * 3), static_cast<char>(255 - i),
                            static_cast<char>(200 + i)};
    }
    zv::fuzz::PngImage image;
    image.width = 4;
    image.height = 4;
    image.rows = rows;
    const std::string png = zv::fuzz::BuildPng(image);
    auto stream = zv::NewObject<zv::MemoryStream>(png.data(), png.size(), true);
    Released<ITexture> texture(mDevice->CreateTexturePlatformLoading(stream.Get(), 1, zv::TextureFormat::B8G8R8A8));
    EXPECT_EQ(zv::Size(4, 4), texture->GetSize());
    zv::Bitmap* bitmap = texture->Lock();
    const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
    int wrong = 0;
    for (int i = 0; i < 16; ++i) {
        // Pixel i is in row i / 4 and column i % 4. The texture stores blue first, so red is read
        // from byte 2.
        const uint8_t* p = bytes + (i / 4) * bitmap->GetRowByteCount() + (i % 4) * 4;
        wrong += p[2] == i * 10 && p[1] == i * 3 && p[0] == 255 - i && p[3] == 200 + i ? 0 : 1;
    }
    texture->Unlock();
    EXPECT_EQ(0, wrong);
    auto garbage = zv::NewObject<zv::MemoryStream>("not an image", 12, true);
    EXPECT_THROW(mDevice->CreateTexturePlatformLoading(garbage.Get(), 1, zv::TextureFormat::Unknown),
                 zv::COMException);
}

// A flat 16384 x 16384 picture of one bit per pixel is about 32 KB; D3DX
// would make it 1 GiB of pixels, twice over with the managed copy.
TEST_F(DX9DeviceTest, ImagesNoTextureTakesAreRefusedBeforeDecoding)
{
    struct Case
    {
        uint32_t width, height;
        uint8_t bitDepth, colorType;
        const char* message;
    };
    // The first image is within the size limit but needs 16384 x 16384 x 4 bytes, which is
    // 1073741824. The second is tiny but one pixel too wide, so it meets the other check.
    const Case cases[] = {
        {16384, 16384, 1, 3, "An image of 16384 x 16384 pixels would decode into 1073741824 bytes from a file of "},
        {16385, 1, 8, 0, "An image of 16385 x 1 pixels is larger than the largest texture, 16384 x 16384."},
    };
    for (const Case& c : cases) {
        zv::fuzz::PngImage image;
        image.width = c.width;
        image.height = c.height;
        image.bitDepth = c.bitDepth;
        image.colorType = c.colorType;
        // Two colours of three bytes, black and white. The length is given because the text starts
        // with a null, which would otherwise end it at once.
        image.palette = std::string("\0\0\0\xFF\xFF\xFF", 6);
        image.rows.assign(zv::fuzz::PngRowBytes(image) * c.height, '\0');
        const std::string png = zv::fuzz::BuildPng(image);
        auto stream = zv::NewObject<zv::MemoryStream>(png.data(), png.size(), true);
        // If nothing is thrown, this text stays and appears in the failure message.
        std::string message = "nothing raised";
        try {
            Released<ITexture> texture(
                mDevice->CreateTexturePlatformLoading(stream.Get(), 1, zv::TextureFormat::Unknown));
        } catch (const zv::InvalidFormatException& e) {
            message = e.GetMessage();
        }
        // Only part of the message is compared, since the first one goes on with the size of the
        // file.
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
    }
}

TEST_F(DX9DeviceTest, BufferRangesAreChecked)
{
    Released<zv::Driver::IIndexBuffer> indices(
        mDevice->CreateIndexBuffer(32, nullptr, zv::IndexBufferFormat::Index16, zv::DeviceResourceUsage::Dynamic));
    std::vector<uint8_t> bytes(100, 0xAB);
    // The buffer holds 32 indices of 2 bytes, 64 in all. From offset 4 only 60 of the 100 bytes
    // fit; the rest is dropped without an error.
    indices->SetSubData(4, bytes.data(), bytes.size());
    void* locked = nullptr;
    size_t size = 0;
    indices->Lock(&locked, &size);
    EXPECT_EQ(64u, size);
    // Byte 3 lies just before the written range and keeps its zero, while byte 63 is the last one
    // written.
    EXPECT_EQ(0, static_cast<uint8_t*>(locked)[3]);
    EXPECT_EQ(0xAB, static_cast<uint8_t*>(locked)[63]);
    indices->Unlock();
    // An offset past the end is refused, unlike data that merely runs over it.
    EXPECT_THROW(indices->SetSubData(65, bytes.data(), 1), zv::ArgumentException);

    Released<zv::Driver::IVertexBuffer> vertices(
        mDevice->CreateVertexBuffer(QuadElements, 2, 4, nullptr, zv::DeviceResourceUsage::Static));
    // Vertex buffers do not shorten the data: 60 + 5 is one more than the 64 bytes there are and
    // throws, while 60 + 4 fits exactly.
    EXPECT_THROW(vertices->SetSubData(60, bytes.data(), 5), zv::ArgumentException);
    EXPECT_NO_THROW(vertices->SetSubData(60, bytes.data(), 4));
    EXPECT_THROW(mDevice->CreateSwapChain(mWindow), zv::NotImplementedException);
}

// Resize makes the device lost; the reset sequence then brings the back
// buffer to the new size, re-creates default-pool objects and keeps
// managed textures.
TEST_F(DX9DeviceTest, ResizeResetsAtTheNewSizeAndKeepsManagedTextures)
{
    const std::vector<uint8_t> block = Block(4, 4);
    Released<ITexture> texture(mDevice->CreateTexture(zv::Size(4, 4), 1, zv::TextureFormat::B8G8R8A8, block.data()));
    Released<ITexture> target(mDevice->CreateRenderTarget(8, 8, 1, zv::TextureFormat::B8G8R8A8));
    Released<ITexture> depth(mDevice->CreateDepthBuffer(8, 8, zv::TextureFormat::D24S8));
    // A device that is not lost refuses a reset.
    EXPECT_THROW(mDevice->ResetDevice(), zv::InvalidOperationException);

    zv::Driver::ISwapChain* swapChain = mDevice->GetDefaultSwapChain();
    // Resize only marks the device as lost; the back buffer gets its new size in the reset below.
    swapChain->Resize(zv::Size(32, 16));
    EXPECT_EQ(zv::Driver::DeviceState::Lost, mDevice->GetDeviceState());
    // Presenting on a lost device does not throw and does not change its state.
    swapChain->Present(nullptr);
    EXPECT_EQ(zv::Driver::DeviceState::Lost, mDevice->GetDeviceState());

    // The order matters. Direct3D 9 cannot reset while default-pool objects exist, so they have to
    // be let go first. The render state is left before the reset and entered again after it, and
    // only OnResetDevice makes the device enabled.
    mDevice->OnLostDevice();
    EXPECT_EQ(zv::Driver::DeviceState::Paused, mDevice->GetDeviceState());
    mDevice->GetRenderer()->LeaveRenderState();
    mDevice->ResetDevice();
    mDevice->GetRenderer()->EnterRenderState();
    mDevice->OnResetDevice();
    EXPECT_EQ(zv::Driver::DeviceState::Enabled, mDevice->GetDeviceState());
    EXPECT_EQ(zv::Size(32, 16), swapChain->GetBackBuffer()->GetSize());

    zv::Bitmap* bitmap = texture->Lock();
    // The pixels given at creation must come back unchanged, without the test uploading them
    // again.
    EXPECT_EQ(0, std::memcmp(block.data(), bitmap->GetBitmapBuffer().GetConstData(), block.size()));
    texture->Unlock();
    IRenderer* r = mDevice->GetRenderer();
    // The target and depth pointers from before the reset are used again. A clear of both followed
    // by a read-back shows that the same objects work on the reset device.
    r->SetRenderTarget(0, target.get());
    r->SetDepthBuffer(depth.get());
    r->Clear(zv::ClearFlags::All, zv::ColorF(0, 1, 0, 1), 1.0f, 0);
    zv::Bitmap* readBack = target->Lock();
    uint32_t pixel = 0;
    std::memcpy(&pixel, readBack->GetBitmapBuffer().GetConstData(), 4);
    target->Unlock();
    EXPECT_EQ(0x00FF00u, pixel & 0xFFFFFF);
    // Both locals are about to be released, so the renderer is taken off them first.
    r->SetDepthBuffer(nullptr);
    r->SetRenderTarget(0, swapChain->GetBackBuffer());
}

// What the device presents reaches the window on the screen.
TEST_F(DX9DeviceTest, PresentShowsTheClearInTheWindow)
{
    BeginFrame();
    mDevice->GetRenderer()->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 1, 1), 1.0f, 0);
    EndFrame();
    // Window messages are handled after each present, which gives the picture time to reach the
    // screen before it is grabbed.
    for (int i = 0; i < 3; ++i) {
        mDevice->GetDefaultSwapChain()->Present(nullptr);
        mPlatform->DoEvents();
    }
    const dx9test::Grab grab = dx9test::GrabWindow(mWindow);
    // The width is asserted first, because the pixel positions below are worked out from it.
    ASSERT_EQ(WindowSide, grab.width);
    EXPECT_EQ(0x0000FFu, grab.At(WindowSide / 2, WindowSide / 2));
    // A point near the bottom left corner shows that the picture fills the window and not just its
    // middle.
    EXPECT_EQ(0x0000FFu, grab.At(1, WindowSide - 2));
}

}  // namespace
