/*
 * Exercises the run-time loading of the Direct3D 9 and D3DX entry points and the conversions
 * between D3D and engine types. The loading tests swap the library names, expect Initialize to
 * throw and leave the module unloaded, then put the names back and load again. That state is
 * static, so the fixture unloads the module before a test and reloads it afterwards; the
 * conversion tests do without the fixture.
 */
#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Device/DirectX9/DX9Module.h"

#include <gtest/gtest.h>

#include <string>

using zv::Driver::DX9Module;

namespace {

// Leaves the module loaded with the real names, as the other tests expect.
class DX9ModuleTest : public ::testing::Test
{
protected:
    // Starts unloaded, so that the test's own Initialize does the loading.
    void SetUp() override { DX9Module::Finalize(); }
    void TearDown() override
    {
        // A null name selects the default library. The names go first, since the Initialize below
        // loads by them.
        DX9Module::SetLibraryFileNames(nullptr, nullptr);
        DX9Module::Finalize();
        DX9Module::Initialize();
    }
};

TEST_F(DX9ModuleTest, MissingLibraryNamesItAndARetryLoadsEveryEntryPoint)
{
    // A known text with one placeholder, so that the file name can be looked for in the exception.
    zv::InternalResource::SetString("DirectXNotInstalledError", "%s is missing.");
    struct Case
    {
        const char* direct3D;
        const char* d3dx;
        const char* named;
    };
    // Each case breaks one library and leaves the other at its default; the message has to name
    // the broken one.
    const Case cases[] = {
        {"zv_no_d3d9.dll", nullptr, "zv_no_d3d9.dll is missing."},
        {nullptr, "zv_no_d3dx9.dll", "zv_no_d3dx9.dll is missing."},
    };
    for (const Case& c : cases) {
        DX9Module::SetLibraryFileNames(c.direct3D, c.d3dx);
        try {
            DX9Module::Initialize();
            ADD_FAILURE() << c.named;
        } catch (const zv::RuntimeException& e) {
            EXPECT_NE(std::string(e.GetMessage()).find(c.named), std::string::npos) << e.GetMessage();
        }
        EXPECT_FALSE(DX9Module::IsLoaded());
        EXPECT_EQ(nullptr, DX9Module::D3DXCreateEffectPool);
    }
    DX9Module::SetLibraryFileNames(nullptr, nullptr);
    DX9Module::Initialize();
    EXPECT_TRUE(DX9Module::IsLoaded());
    EXPECT_NE(nullptr, DX9Module::D3DXCreateTextureFromFileInMemoryEx);
    EXPECT_NE(nullptr, DX9Module::D3DXGetShaderConstantTable);
}

// A library without D3DX's entry points: nothing is published, and the
// next call with the right library loads all of them.
TEST_F(DX9ModuleTest, MissingSymbolLeavesNoEntryPointBehind)
{
    // kernel32.dll can be loaded but exports no D3DX functions, so the failure comes from the
    // symbol lookup and has another exception type than a missing file.
    DX9Module::SetLibraryFileNames(nullptr, "kernel32.dll");
    EXPECT_THROW(DX9Module::Initialize(), zv::InvalidOperationException);
    EXPECT_FALSE(DX9Module::IsLoaded());
    EXPECT_EQ(nullptr, DX9Module::D3DXCreateTextureFromFileInMemoryEx);
    // Fails like the first call: a half-finished load must not pass for a complete one.
    EXPECT_THROW(DX9Module::Initialize(), zv::InvalidOperationException);
    DX9Module::SetLibraryFileNames(nullptr, nullptr);
    DX9Module::Initialize();
    EXPECT_TRUE(DX9Module::IsLoaded());
    EXPECT_NE(nullptr, DX9Module::D3DXCreateEffect);
}

TEST(DX9ConversionTest, FormatsRoundTripAndOthersAreUnknown)
{
    // Walks the enum by value; each format has to come back from its D3DFORMAT as itself.
    for (int f = 1; f <= 9; ++f) {
        const auto format = static_cast<zv::TextureFormat>(f);
        EXPECT_EQ(format, DX9Module::ToTextureFormat(DX9Module::ToD3DFormat(format))) << f;
    }
    EXPECT_EQ(zv::TextureFormat::Unknown, DX9Module::ToTextureFormat(D3DFMT_R5G6B5));
    EXPECT_EQ(D3DFMT_UNKNOWN, DX9Module::ToD3DFormat(static_cast<zv::TextureFormat>(42)));
    EXPECT_STREQ("A8R8G8B8", DX9Module::GetD3DFormatName(D3DFMT_A8R8G8B8));
    EXPECT_STREQ("DXT5", DX9Module::GetD3DFormatName(D3DFMT_DXT5));
    EXPECT_STREQ("-", DX9Module::GetD3DFormatName(static_cast<D3DFORMAT>(12345)));
}

TEST(DX9ConversionTest, DeclarationElementsConvertBack)
{
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
        D3DDECL_END(),
    };
    int count = 0;
    zv::VertexElement* converted = DX9Module::ConvertD3DVertexElements(elements, &count);
    // The end marker is converted and counted too: two elements and D3DDECL_END give 3.
    ASSERT_EQ(3, count);
    EXPECT_EQ(zv::VertexElementType::Float3, converted[0].Type);
    EXPECT_EQ(zv::VertexElementUsage::Position, converted[0].Usage);
    EXPECT_EQ(zv::VertexElementType::Color, converted[1].Type);
    EXPECT_EQ(zv::VertexElementUsage::Color, converted[1].Usage);
    EXPECT_EQ(1, converted[1].UsageIndex);
    // D3DDECL_END carries stream 0xFF and an unused type, which arrive as 255 and Unknown.
    EXPECT_EQ(255, converted[2].StreamIndex);
    EXPECT_EQ(zv::VertexElementType::Unknown, converted[2].Type);
    // The converted array belongs to the caller.
    delete[] converted;
}

}  // namespace
