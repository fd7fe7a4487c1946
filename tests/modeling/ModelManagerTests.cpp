/*
 * Checks the model manager's built-in toon textures, its loading of texture files, its start and
 * shutdown rules and its refusal of devices that are not Direct3D 9. The fixture starts the
 * graphics front end first and the model manager on top of it, and takes them down in reverse.
 * Reference counts are compared throughout to show who holds a texture. Two further tests cover
 * copying a Material and the offsets that bones get from their parents.
 */
#include "ModelingTestSupport.h"
#include "ToonTextureData.h"

#include "FrontEndFixture.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Texture2D.h"
#include "Modeling/Material.h"
#include "Modeling/ModelBoneCore.h"
#include "Modeling/ModelCore.h"
#include "Modeling/ModelManager.h"

#include <gtest/gtest.h>

namespace {

// Ints rather than bytes, so that a failed check prints numbers and not characters.
struct Rgb
{
    int r, g, b;
};

class ModelManagerTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: the file and graphics managers passed on below are its
        // members.
        zvtest::FrontEndTest::SetUp();
        mModels = zv::NewObject<zv::detail::ModelManager>();
        zv::detail::ModelManager::ConfigData config;
        config.fileManager = mFiles.Get();
        config.graphicsManager = mManager.Get();
        mModels->Initialize(config);
    }
    void TearDown() override
    {
        // Goes down while the base's managers still exist. One test has already called Finalize by
        // then, so a second call has to be harmless.
        mModels->Finalize();
        mModels = nullptr;
        zvtest::FrontEndTest::TearDown();
    }

    // Reads a pixel's first three bytes as red, green and blue, which fits R8G8B8A8 but would swap
    // red and blue in B8G8R8A8. Rows are stepped by the bitmap's own row size, which can be more
    // than width * 4.
    static Rgb PixelAt(zv::Texture2D* texture, int x, int y)
    {
        const zv::Bitmap* bitmap = texture->GetPrimarySurface();
        const uint8_t* p = bitmap->GetBitmapBuffer().GetConstData() + bitmap->GetRowByteCount() * y + x * 4;
        return {p[0], p[1], p[2]};
    }

    zv::RefPtr<zv::detail::ModelManager> mModels;
};

TEST_P(ModelManagerTest, ToonTexturesAreTheTabledTwoToneAndWhitePictures)
{
    const Rgb white{255, 255, 255};
    struct Case
    {
        int index;
        Rgb bottom;
    } cases[] = {
        {0, {205, 205, 205}}, {1, {245, 225, 225}}, {2, {154, 154, 154}}, {3, {248, 239, 235}},
        {6, white},           {7, white},           {8, white},           {9, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        zv::Texture2D* toon = mModels->GetDefaultToonTexture(c.index);
        ASSERT_NE(toon, nullptr);
        EXPECT_EQ(toon->GetWidth(), 32);
        EXPECT_EQ(toon->GetHeight(), 32);
        EXPECT_EQ(toon->GetFormat(), zv::TextureFormat::R8G8B8A8);
        for (int y = 0; y < 32; ++y) {
            // Both edges and one inner column stand for the row. Rows 0 to 15 are expected white,
            // rows 16 to 31 in the bottom tone.
            for (int x : {0, 13, 31}) {
                const Rgb expected = y < 16 ? white : c.bottom;
                const Rgb actual = PixelAt(toon, x, y);
                ASSERT_TRUE(actual.r == expected.r && actual.g == expected.g && actual.b == expected.b)
                    << "(" << x << ", " << y << ") = " << actual.r << " " << actual.g << " " << actual.b;
            }
        }
    }
}

TEST_P(ModelManagerTest, RampToonTexturesRunFromTheirTopToTheirBottomTone)
{
    zv::Texture2D* peach = mModels->GetDefaultToonTexture(4);
    // Row 18 is still pure white: the sum 765 needs 255 in all three channels. The last row has
    // reached the bottom tone.
    const Rgb top = PixelAt(peach, 5, 18);
    EXPECT_EQ(top.r + top.g + top.b, 3 * 255);
    const Rgb bottom = PixelAt(peach, 5, 31);
    EXPECT_NEAR(bottom.g, 231, 2);
    EXPECT_NEAR(bottom.b, 222, 2);

    zv::Texture2D* yellow = mModels->GetDefaultToonTexture(5);
    const Rgb band = PixelAt(yellow, 1, 10);
    EXPECT_NEAR(band.g, 254, 2);
    EXPECT_NEAR(band.b, 242, 2);
    const Rgb deep = PixelAt(yellow, 1, 31);
    EXPECT_NEAR(deep.r, 195, 2);
    EXPECT_NEAR(deep.g, 172, 2);
    EXPECT_NEAR(deep.b, 3, 2);
}

TEST_P(ModelManagerTest, ToonIndexOutsideTheTenIsOutOfRange)
{
    // -1 and 10 sit just outside the valid 0 to 9.
    for (int index : {-1, 10, 1000}) {
        EXPECT_THROW(mModels->GetDefaultToonTexture(index), zv::OutOfRangeException) << index;
    }
}

TEST_P(ModelManagerTest, FinalizeReleasesTheToonTextures)
{
    // The argument true adds a reference to the returned bare pointer: one count for the manager
    // and one for kept. After Finalize the manager's is gone, and a valid index gives null instead
    // of an exception.
    zv::RefPtr<zv::Texture2D> kept(mModels->GetDefaultToonTexture(0), true);
    EXPECT_EQ(kept->GetReferenceCount(), 2);
    mModels->Finalize();
    EXPECT_EQ(kept->GetReferenceCount(), 1);
    EXPECT_EQ(mModels->GetDefaultToonTexture(0), nullptr);
}

TEST_P(ModelManagerTest, CreateTextureOfAMissingFileFollowsTheFlag)
{
    modeltest::TempFolder folder;
    const zv::PathName directory(folder.Path().c_str());
    EXPECT_EQ(mModels->CreateTexture(directory, "missing.png", zv::ModelCreationFlag::IgnoreTextureNotFound),
              nullptr);
    EXPECT_THROW(mModels->CreateTexture(directory, "missing.png", zv::ModelCreationFlag::None),
                 zv::FileNotFoundException);
}

TEST_P(ModelManagerTest, CreateTextureReadsTheFileBesideTheModel)
{
    modeltest::TempFolder folder;
    const zv::detail::ToonTexturePicture& picture = zv::detail::ToonTextureData[2];
    // A built-in toon picture serves as the image file. Loaded this way it becomes B8G8R8A8, while
    // the built-in textures are R8G8B8A8. The count of 1 shows that the manager keeps no reference
    // of its own.
    folder.Write("skin.png", picture.bytes, picture.byteCount);
    for (zv::ModelCreationFlag flags : {zv::ModelCreationFlag(zv::ModelCreationFlag::None),
                                        zv::ModelCreationFlag(zv::ModelCreationFlag::IgnoreTextureNotFound)}) {
        zv::RefPtr<zv::Texture2D> texture =
            mModels->CreateTexture(zv::PathName(folder.Path().c_str()), "skin.png", flags);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetFormat(), zv::TextureFormat::B8G8R8A8);
        EXPECT_EQ(texture->GetWidth(), 32);
        EXPECT_EQ(texture->GetReferenceCount(), 1);
    }
}

TEST_P(ModelManagerTest, CopiedMaterialSharesItsTexturesAndShaderAndCopiesColours)
{
    zv::Material material;
    material.Diffuse = zv::ColorF(0.1f, 0.2f, 0.3f, 0.4f);
    material.Texture = mModels->GetDefaultToonTexture(1);
    material.ToonTexture = mModels->GetDefaultToonTexture(2);
    material.SphereTexture = mModels->GetDefaultToonTexture(3);
    // The three textures are held alike, by the manager and this material, so one count serves for
    // all of them.
    const int before = material.Texture->GetReferenceCount();
    {
        const zv::Material copy = material;
        EXPECT_EQ(copy.Texture.Get(), material.Texture.Get());
        EXPECT_EQ(material.Texture->GetReferenceCount(), before + 1);
        EXPECT_EQ(material.ToonTexture->GetReferenceCount(), before + 1);
        EXPECT_EQ(material.SphereTexture->GetReferenceCount(), before + 1);
        EXPECT_EQ(copy.Diffuse.b, 0.3f);
        EXPECT_EQ(copy.Power, 50.0f);
    }
    EXPECT_EQ(material.Texture->GetReferenceCount(), before);
}

TEST_P(ModelManagerTest, InitializeNeedsTheManagersAndRunsOnce)
{
    zv::detail::ModelManager::ConfigData config;
    config.fileManager = mFiles.Get();
    // The graphics manager is still null here. The second call has both managers but goes to
    // mModels, which SetUp has already initialized.
    EXPECT_THROW(zv::NewObject<zv::detail::ModelManager>()->Initialize(config), zv::ArgumentException);
    config.graphicsManager = mManager.Get();
    EXPECT_THROW(mModels->Initialize(config), zv::InvalidOperationException);
}

TEST_P(ModelManagerTest, ModelsLoadOnlyOnTheDirect3D9Device)
{
    modeltest::TempFolder folder;
    const std::string text = "xof 0303txt 0032\n";
    // The file exists, so a missing file cannot be the reason for the exception.
    const std::string path = folder.Write("cube.x", text.data(), text.size());
    EXPECT_THROW(mModels->CreateModelCore(zv::PathName(path.c_str())), zv::ArgumentException);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModelManagerTest, ::testing::Bool(), zvtest::ModeName);

// A recording device that names itself Direct3D 9 is still no D3DX device.
class ModelManagerOnOtherDeviceTest : public ModelManagerTest
{
protected:
    // Replaces the parent's SetUp instead of calling it, because the device has to start as
    // DirectX9. TearDown is inherited and still finalizes mModels.
    void SetUp() override
    {
        Start(false, zv::GraphicsAPI::DirectX9);
        mModels = zv::NewObject<zv::detail::ModelManager>();
        zv::detail::ModelManager::ConfigData config;
        config.fileManager = mFiles.Get();
        config.graphicsManager = mManager.Get();
        mModels->Initialize(config);
    }
};

TEST_P(ModelManagerOnOtherDeviceTest, ADeviceThatOnlyClaimsDirect3D9IsRefused)
{
    modeltest::TempFolder folder;
    const std::string text = "xof 0303txt 0032\n";
    const std::string path = folder.Write("cube.x", text.data(), text.size());
    EXPECT_THROW(mModels->CreateModelCore(zv::PathName(path.c_str())), zv::ArgumentException);
}

// Start is given a fixed false, so one matching value is enough.
INSTANTIATE_TEST_SUITE_P(Immediate, ModelManagerOnOtherDeviceTest, ::testing::Values(false), zvtest::ModeName);

TEST(ModelBoneCoreTest, RefreshGivesChildrenTheirOffsetAndInverse)
{
    zv::RefPtr<zv::ModelCore> model = zv::NewObject<zv::ModelCore>();
    auto* root = new zv::ModelBoneCore(model.Get(), 0);
    root->OrgPosition = zv::Vector3(1.0f, 2.0f, 3.0f);
    auto* child = new zv::ModelBoneCore(model.Get(), 1);
    child->OrgPosition = zv::Vector3(1.5f, 4.0f, 2.0f);
    child->ParentBoneIndex = 0;
    model->Bones.Add(root);
    model->Bones.Add(child);
    model->RefreshInitialValues();
    // A bone without a parent keeps zeros even though its own position is (1, 2, 3).
    EXPECT_EQ(root->GetOffsetFromParent().X, 0.0f);
    EXPECT_EQ(root->GetInitialTranstormInv().m41, 0.0f);
    // The offset is the child minus its parent: (1.5 - 1, 4 - 2, 2 - 3). The inverse holds the
    // child's own position negated, not the offset, in its fourth row. These values have exact
    // floats, so plain equality works.
    EXPECT_EQ(child->GetOffsetFromParent().X, 0.5f);
    EXPECT_EQ(child->GetOffsetFromParent().Y, 2.0f);
    EXPECT_EQ(child->GetOffsetFromParent().Z, -1.0f);
    EXPECT_EQ(child->GetInitialTranstormInv().m41, -1.5f);
    EXPECT_EQ(child->GetInitialTranstormInv().m42, -4.0f);
    EXPECT_EQ(child->GetInitialTranstormInv().m43, -2.0f);

    // The model has two bones, so index 5 finds no parent.
    child->ParentBoneIndex = 5;
    EXPECT_THROW(child->RefreshInitialValues(), zv::OutOfRangeException);
}

}  // namespace
