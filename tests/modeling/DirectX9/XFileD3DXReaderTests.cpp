/*
 * Feeds generated text `.x` files to D3DX on a Direct3D 9 device and checks the result at three
 * levels: the frame hierarchy that AllocateHierarchy collects, the XMeshData that XFileD3DXReader
 * fills, and the model that ModelManager builds from a file on disk. XFileText supplies the text,
 * and a test switches single parts of it on or off before reading. Where the outcome depends on
 * the installed D3DX, Probe loads the same text first and the test is skipped if the feature is
 * absent.
 */
#include "XFileText.h"

#include "../ModelingTestSupport.h"
#include "DirectX9/AllocateHierarchy.h"
#include "DirectX9/DX9TestSupport.h"
#include "DirectX9/XFileD3DXReader.h"
#include "XFileLoader.h"
#include "XMeshData.h"

#include "Device/DirectX9/DX9Module.h"

#include "Base/Exception.h"
#include "Graphics/CompilationException.h"
#include "Graphics/GraphicsManager.h"
#include "IO/FileManager.h"
#include "Modeling/ModelCore.h"
#include "Modeling/ModelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>

namespace {

using zv::detail::AllocateHierarchy;

// Claims more bytes than it gives: the read stops short.
class ShortStream : public zv::Stream
{
public:
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    int64_t GetLength() override { return 4096; }
    int64_t GetPosition() override { return mGiven; }
    size_t Read(void* buffer, size_t byteCount) override
    {
        // The total is capped at 100 bytes, however the reads are split. A first read of 4096
        // returns 100 and the next one 0, which is how a stream reports its end.
        const size_t count = std::min<size_t>(byteCount, mGiven < 100 ? 100 - size_t(mGiven) : 0);
        std::memset(buffer, 'x', count);
        mGiven += int64_t(count);
        return count;
    }
    void Write(const void*, size_t) override {}
    void Seek(int64_t, zv::SeekOrigin) override {}
    void Flush() override {}

private:
    int64_t mGiven = 0;
};
using zv::detail::XFileD3DXReader;
using zv::detail::XMeshData;

class XFileD3DXReaderTest : public dx9test::DX9DeviceTest
{
protected:
    IDirect3DDevice9* D3D() const { return mDevice->GetIDirect3DDevice9(); }

    XMeshData Read(const modeltest::XFileText& file)
    {
        // The reader gets a bare pointer into this string, so the string has to live until the
        // call is over.
        const std::string text = file.Build();
        XMeshData data;
        XFileD3DXReader::Read(D3D(), text.data(), text.size(), &data);
        return data;
    }

    // What this D3DX itself makes of the file: the container's vertex
    // format (0 without one) and whether it made an animation controller.
    void Probe(const modeltest::XFileText& file, DWORD* fvf, bool* animated)
    {
        const std::string text = file.Build();
        AllocateHierarchy hierarchy;
        D3DXFRAME* root = nullptr;
        ID3DXAnimationController* controller = nullptr;
        // ASSERT_EQ returns from the function on failure, which compiles only in a void function;
        // hence the results go out through pointers. The callers preset them, since a failed load
        // leaves them unwritten.
        ASSERT_EQ(zv::Driver::DX9Module::D3DXLoadMeshHierarchyFromXInMemory(
                      text.data(), DWORD(text.size()), 0x221, D3D(), &hierarchy, nullptr, &root, &controller),
                  S_OK);
        *fvf = hierarchy.GetMeshContainers().empty() ? 0 : hierarchy.GetMeshContainers()[0]->MeshData.pMesh->GetFVF();
        *animated = controller != nullptr;
        // The caller owns the reference that D3DX hands out, and D3DXFrameDestroy does not release
        // it.
        if (controller != nullptr) {
            controller->Release();
        }
        // Frames and containers have to go back through the allocator that made them. The format
        // is read before this because the containers are gone afterwards.
        zv::Driver::DX9Module::D3DXFrameDestroy(root, &hierarchy);
    }

    // Turns the outcome of a read into text that a test can search. An InvalidFormatException
    // gives its bare message, while another zv::Exception is prefixed with its type name. The
    // narrower handler has to come first, or the general one would catch both.
    std::string FailureOf(const modeltest::XFileText& file)
    {
        try {
            Read(file);
        } catch (const zv::InvalidFormatException& e) {
            return e.GetMessage();
        } catch (const zv::Exception& e) {
            return std::string(typeid(e).name()) + ": " + e.GetMessage();
        }
        return "no exception";
    }
};

TEST_F(XFileD3DXReaderTest, CubeHierarchyHasOneCompletedContainerWithoutSkin)
{
    const std::string text = modeltest::XFileText().Build();
    AllocateHierarchy hierarchy;
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    ASSERT_EQ(zv::Driver::DX9Module::D3DXLoadMeshHierarchyFromXInMemory(text.data(), DWORD(text.size()), 0x221,
                                                                        D3D(), &hierarchy, nullptr, &root,
                                                                        &controller),
              S_OK);
    EXPECT_EQ(controller, nullptr);
    ASSERT_EQ(hierarchy.GetMeshContainers().size(), 1u);
    const zv::detail::DerivedD3DXMeshContainer* container = hierarchy.GetMeshContainers()[0];
    ID3DXMesh* mesh = container->MeshData.pMesh;
    EXPECT_EQ(mesh->GetNumVertices(), 24u);
    EXPECT_EQ(mesh->GetNumFaces(), 12u);
    // Wine gives 0x112 (no colours); completion adds the diffuse colour.
    EXPECT_EQ(mesh->GetFVF(), 0x152u);
    DWORD entries = 0;
    EXPECT_EQ(mesh->GetAttributeTable(nullptr, &entries), S_OK);
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(container->NumMaterials, 1u);
    EXPECT_EQ(hierarchy.GetTotalMaterialCount(), 1);
    ASSERT_EQ(container->textureNames.size(), 1u);
    EXPECT_TRUE(container->textureNames[0].IsEmpty());
    // Skin information without bones makes no skinned mesh.
    EXPECT_EQ(container->pSkinInfo, nullptr);
    EXPECT_EQ(container->sourceMesh, nullptr);
    EXPECT_TRUE(container->boneOffsetMatrices.empty());
    EXPECT_FALSE(hierarchy.GetFrames().empty());
    // Destroying the tree also has to clear the two lists, which would otherwise hold dangling
    // pointers.
    EXPECT_EQ(zv::Driver::DX9Module::D3DXFrameDestroy(root, &hierarchy), S_OK);
    EXPECT_TRUE(hierarchy.GetMeshContainers().empty());
    EXPECT_TRUE(hierarchy.GetFrames().empty());
}

TEST_F(XFileD3DXReaderTest, CubeBecomesTheMeshRecord)
{
    modeltest::XFileText file;
    file.textureName = "skin.png";
    const XMeshData data = Read(file);
    EXPECT_FALSE(data.isAnimated);
    EXPECT_EQ(data.vertexCount, 24);
    EXPECT_EQ(data.faceCount, 12);
    // A vertex takes 36 bytes: position 12, normal 12, colour 4 and one texture coordinate pair 8.
    // The colour therefore starts at byte 24. The indices are 12 faces * 3 corners at 4 bytes.
    EXPECT_EQ(data.vertices.size(), 24u * 36u);
    EXPECT_TRUE(data.is32BitIndices);
    EXPECT_EQ(data.indices.size(), 36u * 4u);
    uint32_t color = 0;
    std::memcpy(&color, &data.vertices[24], 4);
    // From the top, the bytes are alpha, red, green, blue. The file's alpha 0.501961 times 255 is
    // 128, or 0x80, and its red 1.0 is 0xFF.
    EXPECT_EQ(color, 0x80FF0000u);
    ASSERT_EQ(data.materials.size(), 1u);
    // These are the constants that XFileText writes into its Material block. No two of the values
    // checked are equal, so a mix-up between the fields would show.
    EXPECT_FLOAT_EQ(data.materials[0].diffuse.g, 0.6f);
    EXPECT_FLOAT_EQ(data.materials[0].power, 20.0f);
    EXPECT_FLOAT_EQ(data.materials[0].specular.r, 0.3f);
    EXPECT_FLOAT_EQ(data.materials[0].emissive.r, 0.1f);
    EXPECT_STREQ(data.materials[0].textureName.c_str(), "skin.png");
    ASSERT_EQ(data.attributeTable.size(), 1u);
    EXPECT_EQ(data.attributeTable[0].attributeId, 0u);
    EXPECT_EQ(data.attributeTable[0].faceStart, 0u);
    EXPECT_EQ(data.attributeTable[0].faceCount, 12u);
}

TEST_F(XFileD3DXReaderTest, MeshWithoutNormalsOrColoursIsCompleted)
{
    modeltest::XFileText file;
    // Dropping both blocks leaves gaps in the vertex format. The counts stay at 24 and 12, so
    // filling them neither splits nor merges vertices.
    file.normals = false;
    file.colors = false;
    const XMeshData data = Read(file);
    EXPECT_EQ(data.vertexCount, 24);
    EXPECT_EQ(data.faceCount, 12);
}

TEST_F(XFileD3DXReaderTest, MeshWithoutMaterialsGetsTheGreyOne)
{
    modeltest::XFileText file;
    // Zero leaves out the whole MeshMaterialList block. The record still gets one material, whose
    // alpha is 0 and not 1.
    file.materials = 0;
    const XMeshData data = Read(file);
    ASSERT_EQ(data.materials.size(), 1u);
    const XMeshData::Material& m = data.materials[0];
    for (const zv::ColorF& grey : {m.diffuse, m.specular}) {
        EXPECT_EQ(grey.r, 0.5f);
        EXPECT_EQ(grey.g, 0.5f);
        EXPECT_EQ(grey.b, 0.5f);
        EXPECT_EQ(grey.a, 0.0f);
    }
    for (const zv::ColorF& zero : {m.ambient, m.emissive}) {
        EXPECT_EQ(zero.r + zero.g + zero.b + zero.a, 0.0f);
    }
    EXPECT_EQ(m.power, 0.0f);
    EXPECT_TRUE(m.textureName.IsEmpty());
}

TEST_F(XFileD3DXReaderTest, AnimatedFileGivesAnEmptyAnimatedRecord)
{
    modeltest::XFileText file;
    file.animation = true;
    DWORD fvf = 0;
    bool animated = false;
    // The expected record depends on D3DX making a controller, so that is checked first. An
    // animated file then yields the flag but no vertices or materials.
    Probe(file, &fvf, &animated);
    if (!animated) {
        GTEST_SKIP() << "this D3DX makes no animation controller for an AnimationSet";
    }
    const XMeshData data = Read(file);
    EXPECT_TRUE(data.isAnimated);
    EXPECT_EQ(data.vertexCount, 0);
    EXPECT_TRUE(data.materials.empty());
}

TEST_F(XFileD3DXReaderTest, TwoMeshesAreRefused)
{
    modeltest::XFileText twoMeshes;
    // Two meshes give the frames Box0 and Box1 with a mesh in each, hence two containers. The
    // second FailureOf call below runs only when the check fails.
    twoMeshes.meshes = 2;
    EXPECT_NE(FailureOf(twoMeshes).find("XFile error: Mesh container is 2 or more."), std::string::npos)
        << FailureOf(twoMeshes);
}

TEST_F(XFileD3DXReaderTest, SecondTextureCoordinateSetIsRefused)
{
    modeltest::XFileText twoSets;
    twoSets.secondTexCoords = true;
    DWORD fvf = 0;
    bool animated = false;
    Probe(twoSets, &fvf, &animated);
    // The format keeps the number of texture sets in a bit field: 0x152 masks to 0x100 and shifts
    // to 1. Below 2 there is no second set to refuse, and a file without a container gives 0.
    if (((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) < 2) {
        GTEST_SKIP() << "this D3DX drops the DeclData texture set (format 0x" << std::hex << fvf << ")";
    }
    EXPECT_NE(FailureOf(twoSets).find("XFile error: fvf invalid."), std::string::npos) << FailureOf(twoSets);
}

TEST_F(XFileD3DXReaderTest, WhatD3DXCannotParseIsACOMException)
{
    const std::string cases[] = {"", "xof 0303txt 0032\nMesh {", "not an x file at all"};
    for (const std::string& text : cases) {
        XMeshData data;
        EXPECT_THROW(XFileD3DXReader::Read(D3D(), text.data(), text.size(), &data), zv::COMException) << text;
    }
}

TEST_F(XFileD3DXReaderTest, ExceptionInACallbackIsRaisedAfterD3DXReturned)
{
    const std::string text = modeltest::XFileText().Build();
    AllocateHierarchy hierarchy;
    // The hook throws while D3DX is calling back into the allocator. An exception must not unwind
    // through D3DX's own frames, so it has to be held until the load returns and then raised with
    // its type and message intact.
    hierarchy.SetMeshContainerHook([] { ZV_THROW(zv::OutOfMemoryException("injected")); });
    XMeshData data;
    try {
        // This overload uses the caller's hierarchy, which lets the test install the hook and
        // check afterwards that the failed load left nothing allocated.
        XFileD3DXReader::Read(D3D(), text.data(), text.size(), &data, hierarchy);
        ADD_FAILURE() << "no exception";
    } catch (const zv::OutOfMemoryException& e) {
        EXPECT_NE(std::string(e.GetMessage()).find("injected"), std::string::npos) << e.GetMessage();
    }
    EXPECT_TRUE(hierarchy.GetMeshContainers().empty());
    EXPECT_TRUE(hierarchy.GetFrames().empty());
}

// The model manager over a Direct3D 9 graphics manager, from the file.
TEST_F(XFileD3DXReaderTest, ModelManagerLoadsTheCubeFile)
{
    auto files = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
    zv::GraphicsManager::ConfigData config;
    config.graphicsAPI = zv::GraphicsAPI::DirectX9;
    config.renderingType = zv::GraphicsRenderingType::Immediate;
    config.mainWindow = mWindow;
    config.backBufferSize = zv::Size(WindowSide, WindowSide);
    config.fileManager = files.Get();
    auto graphics = zv::NewObject<zv::GraphicsManager>();
    try {
        graphics->Initialize(config);
    } catch (const zv::CompilationException& e) {
        // Finalize comes before the skip because GTEST_SKIP returns from the test at once.
        graphics->Finalize();
        GTEST_SKIP() << e.GetMessage();
    }
    {
        // The inner scope drops the model and its manager before the graphics manager they were
        // built on is finalized.
        auto models = zv::NewObject<zv::detail::ModelManager>();
        zv::detail::ModelManager::ConfigData modelConfig;
        modelConfig.fileManager = files.Get();
        modelConfig.graphicsManager = graphics.Get();
        models->Initialize(modelConfig);
        modeltest::TempFolder folder;
        const std::string text = modeltest::XFileText().Build();
        const std::string path = folder.Write("cube.x", text.data(), text.size());
        zv::RefPtr<zv::ModelCore> model = models->CreateModelCore(zv::PathName(path.c_str()));
        ASSERT_NE(model->VertexBuffer, nullptr);
        EXPECT_EQ(model->VertexBuffer->GetVertexCount(), 24);
        EXPECT_EQ(model->IndexBuffer->GetIndexCount(), 36);
        EXPECT_EQ(model->IndexBuffer->GetFormat(), zv::IndexBufferFormat::Index32);
        ASSERT_EQ(model->Material.Attributes.GetCount(), 1);
        EXPECT_EQ(model->Material.Attributes[0].PrimitiveNum, 12);

        // The stream claims 4096 bytes and gives 100. The short read has to surface as an
        // IOException, not as a parse error from D3DX.
        auto shortStream = zv::NewObject<ShortStream>();
        EXPECT_THROW(zv::LoadXFileModel(models.Get(), shortStream.Get(), zv::PathName(folder.Path().c_str()), false,
                                        zv::ModelCreationFlag::None),
                     zv::IOException);
        models->Finalize();
    }
    graphics->Finalize();
}

}  // namespace
