/*
 * Checks how a subset's material and the main material are merged into one MaterialInstance, what
 * a fresh MmdMaterial holds, and how MaterialList2 builds its instances. The tables feed both
 * materials through their setters and then call Combine, so each row covers setter, merge and
 * result together. The list tests go one level higher: Initialize creates the materials,
 * UpdateMaterialInstances fills the instances from them, and these must be asked for in that
 * order.
 */
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Graphics/Shader.h"
#include "Graphics/ToneF.h"
#include "Scene/MaterialInstance.h"
#include "Scene/MaterialList2.h"
#include "Scene/MmdMaterial.h"

#include <gtest/gtest.h>

namespace zvtest {
namespace {

using zv::ColorF;
using zv::ToneF;

// Compares channel by channel with a small tolerance, because the expected colours come from float
// products and sums, such as 0.8 * 0.5, that need not equal the literal bit for bit.
void ExpectNear(const ColorF& actual, const ColorF& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// One row of the merge table: the inputs of both materials first, then the three merged results.
// The order of the fields matters, since the rows are filled by position.
struct CombineCase
{
    const char* name;
    ColorF subsetScale;
    float subsetOpacity;
    ColorF mainScale;
    float mainOpacity;
    ColorF subsetBlend;
    ColorF mainBlend;
    ToneF subsetTone;
    ToneF mainTone;
    ColorF expectedScale;
    ColorF expectedBlend;
    ToneF expectedTone;
};

TEST(MaterialInstance, CombinesSubsetWithMainMaterial)
{
    // In the subset opacity row, red is 2 * 1 and is cut to 1, green is 0.5 * 0.5 = 0.25, and
    // alpha is 1 * 0.5 * 1 = 0.5. In the tone row, the second component is -1 + 0 and is raised to
    // 0, while the fourth is 0.75 + 0.75 = 1.5 and is cut to 1.
    const CombineCase cases[] = {
        {"main scale and opacity", {1, 1, 1, 1}, 1.0f, {1, 0.5f, 1, 1}, 0.5f, {}, {}, {}, {}, {1, 0.5f, 1, 0.5f},
         {}, {}},
        {"blend colours added and clamped", {1, 1, 1, 1}, 1.0f, {1, 1, 1, 1}, 1.0f, {0.8f, 0, 0, 0},
         {0.5f, 0.5f, 0, 0}, {}, {}, {1, 1, 1, 1}, {1, 0.5f, 0, 0}, {}},
        {"subset opacity, product clamped", {2, 0.5f, 0.5f, 1}, 0.5f, {1, 0.5f, 1, 1}, 1.0f, {}, {}, {}, {},
         {1, 0.25f, 0.5f, 0.5f}, {}, {}},
        // The parent's opacity comes after the clamp, so alpha may stay
        // above what the product gives.
        {"main opacity unclamped", {1, 1, 1, 1}, 1.0f, {1, 1, 1, 1}, 2.0f, {}, {}, {}, {}, {1, 1, 1, 2}, {}, {}},
        {"tones added and clamped", {1, 1, 1, 1}, 1.0f, {1, 1, 1, 1}, 1.0f, {}, {}, {0.5f, -1, 0, 0.75f},
         {0.25f, 0, 0.5f, 0.75f}, {1, 1, 1, 1}, {}, {0.75f, 0, 0.5f, 1}},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        zv::MmdMaterial subset;
        zv::MmdMaterial main;
        subset.SetColorScale(c.subsetScale);
        subset.SetOpacity(c.subsetOpacity);
        subset.SetBlendColor(c.subsetBlend);
        subset.SetTone(c.subsetTone);
        main.SetColorScale(c.mainScale);
        main.SetOpacity(c.mainOpacity);
        main.SetBlendColor(c.mainBlend);
        main.SetTone(c.mainTone);
        zv::detail::MaterialInstance record;
        record.Combine(&subset, &main);
        // The owner is the subset's material, even where the values that count came from the main
        // one.
        EXPECT_EQ(record.m_owner, &subset);
        ExpectNear(record.colorScale, c.expectedScale);
        ExpectNear(record.blendColor, c.expectedBlend);
        EXPECT_EQ(record.tone, c.expectedTone);
    }
}

// With no main material there is no clamp either: red stays at 2, and alpha is 0.8 * 0.5 = 0.4.
TEST(MaterialInstance, WithoutParentOnlyTheOpacityApplies)
{
    zv::MmdMaterial material;
    material.SetColorScale(ColorF(2, 0.5f, 1, 0.8f));
    material.SetOpacity(0.5f);
    zv::detail::MaterialInstance record;
    record.Combine(&material, nullptr);
    ExpectNear(record.colorScale, ColorF(2, 0.5f, 1, 0.4f));
    // The main material may be null but the subset may not, so swapping the two arguments is an
    // error.
    EXPECT_THROW(record.Combine(nullptr, &material), zv::ArgumentException);
}

TEST(MaterialInstance, EffectComesFromTheSubsetElseTheMain)
{
    auto mainEffect = zv::NewObject<zv::Shader>();
    auto subsetEffect = zv::NewObject<zv::Shader>();
    zv::MmdMaterial subset;
    zv::MmdMaterial main;
    main.SetShader(mainEffect.Get());
    // One reference is the local pointer, the other is the material's.
    EXPECT_EQ(mainEffect->GetReferenceCount(), 2);
    zv::detail::MaterialInstance record;
    record.Combine(&subset, &main);
    EXPECT_EQ(record.shader, mainEffect.Get());
    // Both materials now have an effect, and the subset's wins. The record has to be combined
    // again to pick up the change.
    subset.SetShader(subsetEffect.Get());
    record.Combine(&subset, &main);
    EXPECT_EQ(record.shader, subsetEffect.Get());
    // Clearing the shader gives the material's reference back, which leaves the local one.
    main.SetShader(nullptr);
    EXPECT_EQ(mainEffect->GetReferenceCount(), 1);
}

TEST(MmdMaterial, Defaults)
{
    zv::MmdMaterial material;
    EXPECT_EQ(material.GetMaterialTypeId(), zv::detail::MmdMaterialTypeId);
    // The number is pinned as well as the constant, so that changing the constant alone fails
    // here.
    EXPECT_EQ(material.GetMaterialTypeId(), 12345);
    EXPECT_EQ(material.GetOpacity(), 1.0f);
    EXPECT_EQ(material.GetColorScale(), ColorF(1, 1, 1, 1));
    EXPECT_EQ(material.GetBlendColor(), ColorF(0, 0, 0, 0));
    EXPECT_EQ(material.GetTone(), ToneF(0, 0, 0, 0));
    EXPECT_EQ(material.GetUVTransform(), zv::Matrix::Identity);
    EXPECT_EQ(material.GetTexture(), nullptr);
    EXPECT_EQ(material.GetShader(), nullptr);
    EXPECT_EQ(material.GetDiffuse(), ColorF(1, 1, 1, 1));
    EXPECT_EQ(material.GetAmbient(), ColorF(0, 0, 0, 0));
    EXPECT_EQ(material.GetSpecular(), ColorF(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(material.GetEmissive(), ColorF(0, 0, 0, 0));
    EXPECT_EQ(material.GetPower(), 50.0f);
    EXPECT_EQ(material.GetToonColor(), ColorF(1, 1, 1, 1));
    EXPECT_EQ(material.GetEdgeColor(), ColorF(0, 0, 0, 1));
    EXPECT_EQ(material.GetToonTexture(), nullptr);
    EXPECT_EQ(material.GetSphereTexture(), nullptr);
}

TEST(MaterialList2, RecordsPerSubsetOrFromTheMainAlone)
{
    zv::MaterialList2 list;
    // Two subset materials plus a main one. The main material is not part of GetCount.
    list.Initialize(2, true);
    ASSERT_EQ(list.GetCount(), 2);
    ASSERT_NE(list.GetMainMaterial(), nullptr);
    EXPECT_EQ(list.GetAt(0)->GetMaterialTypeId(), zv::detail::MmdMaterialTypeId);
    // The list is the sole holder of its materials, so a pointer from GetAt needs a reference of
    // its own to outlive the list.
    EXPECT_EQ(list.GetAt(0)->GetReferenceCount(), 1);
    list.GetMainMaterial()->SetOpacity(0.5f);
    list.UpdateMaterialInstances();
    ASSERT_EQ(list.GetMaterialInstanceCount(), 2);
    EXPECT_EQ(list.GetMaterialInstance(1).m_owner, list.GetAt(1));
    // The main opacity reaches a subset that was never touched: 1 * 1 * 0.5 = 0.5.
    EXPECT_EQ(list.GetMaterialInstance(1).colorScale.a, 0.5f);
    EXPECT_THROW(list.GetMaterialInstance(2), zv::OutOfRangeException);

    zv::MaterialList2 mainOnly;
    mainOnly.Initialize(0, true);
    mainOnly.UpdateMaterialInstances();
    ASSERT_EQ(mainOnly.GetMaterialInstanceCount(), 1);
    // With no subsets the main material supplies the single instance, so there is still one to
    // draw with.
    EXPECT_EQ(mainOnly.GetMaterialInstance(0).m_owner, mainOnly.GetMainMaterial());
}

TEST(MaterialList2, BadUse)
{
    zv::MaterialList2 filled;
    filled.Initialize(1, false);
    // A filled list refuses a second Initialize before it changes anything: the count stays 1, and
    // no main material appears although one was asked for.
    EXPECT_THROW(filled.Initialize(1, true), zv::NotImplementedException);
    EXPECT_EQ(filled.GetCount(), 1);
    EXPECT_EQ(filled.GetMainMaterial(), nullptr);

    zv::MaterialList2 empty;
    // With neither subsets nor a main material there is nothing to build an instance from, and the
    // call throws instead of leaving an empty list.
    EXPECT_THROW(empty.UpdateMaterialInstances(), zv::NotImplementedException);
    // The count is checked before the main material is created, as the null below shows.
    EXPECT_THROW(empty.Initialize(-1, true), zv::ArgumentException);
    EXPECT_EQ(empty.GetMainMaterial(), nullptr);
}

}  // namespace
}  // namespace zvtest
