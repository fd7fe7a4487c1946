/*
 * Feeds mesh records to XModelBuilder::Build and checks the resulting model: vertex layout,
 * converted vertices, indices, materials, subsets and textures. Records come from MakeCubeRecord
 * and are altered per test, while the fixture supplies the device, file manager and graphics
 * manager that a ModelManager needs. Texture names resolve against the fixture's temporary folder,
 * so a test controls whether a texture exists by writing the file or not. Every test runs once for
 * each value of a boolean parameter.
 */
#include "ModelingTestSupport.h"
#include "ToonTextureData.h"
#include "XModelBuilder.h"

#include "FrontEndFixture.h"

#include "Base/Exception.h"
#include "Graphics/VertexElement.h"
#include "Modeling/ModelCore.h"
#include "Modeling/ModelManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using zv::detail::XMeshData;
using zv::detail::XModelBuilder;

class XModelBuilderTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the device and both managers used below belong to
        // it.
        zvtest::FrontEndTest::SetUp();
        // The D3DX device locks index buffers; the recording one must be
        // told to.
        Device()->SetRefuseIndexLocks(false);
        mModels = zv::NewObject<zv::detail::ModelManager>();
        zv::detail::ModelManager::ConfigData config;
        config.fileManager = mFiles.Get();
        config.graphicsManager = mManager.Get();
        mModels->Initialize(config);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the model manager was configured with raw pointers to the base
        // fixture's managers, so it is finalised and released while they still exist.
        mModels->Finalize();
        mModels = nullptr;
        zvtest::FrontEndTest::TearDown();
    }

    zv::RefPtr<zv::ModelCore> Build(const XMeshData& data,
                                    zv::ModelCreationFlag flags = zv::ModelCreationFlag::None)
    {
        // The temporary folder is passed as the model's directory, the place where material
        // texture names are looked up.
        return XModelBuilder::Build(mModels.Get(), data, zv::PathName(mFolder.Path().c_str()), true, flags);
    }

    // Float `index` of vertex `vertex` in the model layout.
    static float VertexFloat(const zv::ModelCore& model, int vertex, int index)
    {
        float value = 0.0f;
        // Copies the bytes instead of casting the pointer, which avoids alignment and aliasing
        // trouble. Each vertex takes ModelVertexSize bytes and each float 4, so float 14 of vertex
        // 7 starts at 7 * 192 + 56 = 1400.
        std::memcpy(&value,
                    model.VertexBuffer->GetBytes().GetConstData() + vertex * XModelBuilder::ModelVertexSize
                        + index * 4,
                    4);
        return value;
    }

    modeltest::TempFolder mFolder;
    zv::RefPtr<zv::detail::ModelManager> mModels;
};

TEST_P(XModelBuilderTest, LayoutIsTheFifteenElementModelVertex)
{
    const zv::VertexElement* elements = XModelBuilder::GetVertexElements();
    EXPECT_EQ(zv::VertexElement::GetVertexStride(elements, XModelBuilder::VertexElementCount), 192);
    // Byte offsets, which divided by 4 give the float indices used in the conversion test:
    // position at 0, normal at 44 / 4 = 11, colour at 56 / 4 = 14 and texture coordinates at 72 /
    // 4 = 18. A change here has to be matched there.
    const int offsets[] = {0, 12, 28, 44, 56, 72, 80, 96, 112, 128, 144, 160, 172, 184, 188};
    for (int i = 0; i < XModelBuilder::VertexElementCount; ++i) {
        EXPECT_EQ(zv::VertexElement::GetElementOffset(elements, i), offsets[i]) << i;
    }
}

TEST_P(XModelBuilderTest, CubeBecomesBuffersOneMaterialAndOneSubset)
{
    const XMeshData data = modeltest::MakeCubeRecord(true);
    zv::RefPtr<zv::ModelCore> model = Build(data);
    RunRecorded();
    // The pointers are asserted, not just expected, since the lines below dereference them.
    ASSERT_NE(model->VertexBuffer, nullptr);
    ASSERT_NE(model->IndexBuffer, nullptr);
    EXPECT_EQ(model->VertexBuffer->GetVertexCount(), 24);
    EXPECT_EQ(model->VertexBuffer->GetVertexElements().GetCount(), 15);
    EXPECT_EQ(model->VertexBuffer->GetUsage(), zv::DeviceResourceUsage::Dynamic);
    // 12 triangles of 3 indices each.
    EXPECT_EQ(model->IndexBuffer->GetIndexCount(), 36);
    // With 32-bit input the indices pass through unchanged. The size counts bytes, 36 * 4 = 144,
    // as memcmp needs.
    EXPECT_EQ(std::memcmp(model->IndexBuffer->GetBytes().GetConstData(), data.indices.data(), data.indices.size()),
              0);

    ASSERT_EQ(model->Material.Materials.GetCount(), 1);
    const zv::Material& material = model->Material.Materials[0];
    // One channel is read from each colour, a different one where possible, so that a mix-up
    // between the four colours or their channels is noticed.
    EXPECT_EQ(material.Diffuse.b, 0.75f);
    EXPECT_EQ(material.Ambient.a, 0.4f);
    EXPECT_EQ(material.Specular.r, 0.9f);
    EXPECT_EQ(material.Emissive.g, 0.05f);
    EXPECT_EQ(material.Power, 12.5f);
    EXPECT_EQ(material.Texture, nullptr);
    // The record has no edge colour, so an alpha of 1 comes from the builder or from the
    // material's defaults.
    EXPECT_EQ(material.EdgeColor.a, 1.0f);
    ASSERT_EQ(model->Material.Attributes.GetCount(), 1);
    EXPECT_EQ(model->Material.Attributes[0].MaterialIndex, 0);
    EXPECT_EQ(model->Material.Attributes[0].StartIndex, 0);
    EXPECT_EQ(model->Material.Attributes[0].PrimitiveNum, 12);
    EXPECT_EQ(model->Bones.GetCount(), 0);
    EXPECT_EQ(model->Joints.GetCount(), 0);
}

TEST_P(XModelBuilderTest, VerticesAreConvertedAndTheRestIsZero)
{
    // Uses 16-bit indices, unlike the test above, so vertex conversion is covered with both index
    // sizes.
    zv::RefPtr<zv::ModelCore> model = Build(modeltest::MakeCubeRecord(false));
    // The first vertex, one in the middle and the last: a wrong stride may still pass at vertex 0
    // but not at 7 or 23.
    for (int v : {0, 7, 23}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(VertexFloat(*model, v, 0), float(v));
        EXPECT_EQ(VertexFloat(*model, v, 1), float(v) + 0.25f);
        EXPECT_EQ(VertexFloat(*model, v, 2), -float(v));
        // Floats 3 to 10 lie between position and normal and have no source in the record, so they
        // must be written as zero and not left as they were.
        for (int i = 3; i < 11; ++i) {
            EXPECT_EQ(VertexFloat(*model, v, i), 0.0f) << "blend " << i;
        }
        EXPECT_EQ(VertexFloat(*model, v, 11), 0.0f);
        EXPECT_EQ(VertexFloat(*model, v, 12), 1.0f);
        EXPECT_EQ(VertexFloat(*model, v, 13), 0.0f);
        // 0x80FF0000: alpha 128, red 255.
        EXPECT_EQ(VertexFloat(*model, v, 14), 1.0f);
        EXPECT_EQ(VertexFloat(*model, v, 15), 0.0f);
        EXPECT_EQ(VertexFloat(*model, v, 16), 0.0f);
        // The packed colour is unpacked to red, green, blue, alpha order and divided by 255. Alpha
        // gives 128 / 255 = 0.50196, which is why this check needs a tolerance while 0 and 1
        // compare exactly.
        EXPECT_NEAR(VertexFloat(*model, v, 17), 0.502f, 0.0005f);
        EXPECT_EQ(VertexFloat(*model, v, 18), float(v) / 24.0f);
        EXPECT_EQ(VertexFloat(*model, v, 19), 1.0f - float(v) / 24.0f);
        // A vertex of 192 bytes holds 48 floats, and the source data ends with the texture
        // coordinates at 18 and 19.
        for (int i = 20; i < 48; ++i) {
            EXPECT_EQ(VertexFloat(*model, v, i), 0.0f) << "unwritten " << i;
        }
    }
}

TEST_P(XModelBuilderTest, IndexSizeFollowsTheRecord)
{
    const struct
    {
        bool is32Bit;
        zv::IndexBufferFormat format;
    } cases[] = {{false, zv::IndexBufferFormat::Index16}, {true, zv::IndexBufferFormat::Index32}};
    for (const auto& c : cases) {
        zv::RefPtr<zv::ModelCore> model = Build(modeltest::MakeCubeRecord(c.is32Bit));
        EXPECT_EQ(model->IndexBuffer->GetFormat(), c.format);
        EXPECT_EQ(model->IndexBuffer->GetIndexCount(), 36);
    }
}

TEST_P(XModelBuilderTest, SubsetsMatchTheAttributeTableById)
{
    XMeshData data = modeltest::MakeCubeRecord(true);
    // Three materials with equal values, so the subsets can be told apart by their index alone.
    data.materials.resize(3, data.materials[0]);
    // Material 1 draws no face, so the table has no entry for it.
    data.attributeTable = {{0, 0, 4}, {2, 4, 8}};
    zv::RefPtr<zv::ModelCore> model = Build(data);
    ASSERT_EQ(model->Material.Attributes.GetCount(), 3);
    // The result has one subset per material, in material order, and the gap is filled with an
    // empty one. Table entries count faces but StartIndex counts indices: material 2 starts at
    // face 4, so at index 4 * 3 = 12, and keeps its 8 faces.
    const int expected[3][3] = {{0, 0, 4}, {1, 0, 0}, {2, 12, 8}};
    for (int j = 0; j < 3; ++j) {
        const zv::MeshAttribute& subset = model->Material.Attributes[j];
        EXPECT_EQ(subset.MaterialIndex, expected[j][0]) << j;
        EXPECT_EQ(subset.StartIndex, expected[j][1]) << j;
        EXPECT_EQ(subset.PrimitiveNum, expected[j][2]) << j;
    }
}

TEST_P(XModelBuilderTest, AnimatedFileGivesTheEmptyModel)
{
    XMeshData data;
    // The rest of the record stays at its defaults. The flag has to be handled before the checks
    // that would refuse a record with no vertices or faces.
    data.isAnimated = true;
    zv::RefPtr<zv::ModelCore> model = Build(data);
    EXPECT_EQ(model->VertexBuffer, nullptr);
    EXPECT_EQ(model->IndexBuffer, nullptr);
    EXPECT_EQ(model->Material.Materials.GetCount(), 0);
    EXPECT_EQ(model->Material.Attributes.GetCount(), 0);
}

TEST_P(XModelBuilderTest, MaterialTexturesResolveBesideTheModel)
{
    XMeshData data = modeltest::MakeCubeRecord(true);
    data.materials[0].textureName = "face.png";
    // The file does not exist yet. Without the flag a missing texture fails the whole build; with
    // it the material is kept and its texture is null.
    EXPECT_THROW(Build(data), zv::FileNotFoundException);
    zv::RefPtr<zv::ModelCore> model = Build(data, zv::ModelCreationFlag::IgnoreTextureNotFound);
    EXPECT_EQ(model->Material.Materials[0].Texture, nullptr);


    const zv::detail::ToonTexturePicture& picture = zv::detail::ToonTextureData[0];
    // Writes an embedded picture under the name the material uses, and the same record now builds
    // without the flag.
    mFolder.Write("face.png", picture.bytes, picture.byteCount);
    model = Build(data);
    ASSERT_NE(model->Material.Materials[0].Texture, nullptr);
    EXPECT_EQ(model->Material.Materials[0].Texture->GetWidth(), 32);
}

TEST_P(XModelBuilderTest, BadRecordsAreRefused)
{
    // Each case damages one thing in an otherwise good cube. Index data is bytes, so writing 24 at
    // byte 4 changes the low byte of the second 32-bit index from 1 to 24, one past the last
    // vertex, 23. The range case asks for 13 faces where the record has 12.
    struct Case
    {
        const char* name;
        void (*spoil)(XMeshData&);
        bool isFormatError;
    } cases[] = {
        {"no vertices", [](XMeshData& d) { d.vertexCount = 0; }, true},
        {"short vertex bytes", [](XMeshData& d) { d.vertices.resize(d.vertices.size() - 1); }, false},
        {"short index bytes", [](XMeshData& d) { d.indices.resize(d.indices.size() - 4); }, false},
        {"no faces", [](XMeshData& d) { d.faceCount = 0; }, false},
        {"index past the vertices", [](XMeshData& d) { d.indices[4] = 24; }, false},
        {"range past the faces", [](XMeshData& d) { d.attributeTable[0].faceCount = 13; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so no damage carries over to the next.
        XMeshData data = modeltest::MakeCubeRecord(true);
        c.spoil(data);
        if (c.isFormatError) {
            // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
            // ADD_FAILURE is reached just when Build returns normally.
            try {
                Build(data);
                ADD_FAILURE() << "no exception";
            } catch (const zv::InvalidFormatException& e) {
                EXPECT_NE(std::string(e.GetMessage()).find("XFile error: fvf invalid."), std::string::npos)
                    << e.GetMessage();
            }
        } else {
            EXPECT_THROW(Build(data), zv::ArgumentException);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, XModelBuilderTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
