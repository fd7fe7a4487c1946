/*
 * Checks which values an MMEShader writes into its effect variables and which update call delivers
 * them. UpdateNodeParams serves world matrices, lights and (self) objects, UpdateSceneParams time,
 * mouse and named objects, UpdateCameraParams the view, viewport and camera position, and
 * UpdateSubsetParams the material. A test creates a shader through CreateMME, runs some of these
 * calls and reads the variables back through Var; the last one renders a frame instead and expects
 * scene and camera values to arrive that way. A variable that an update does not serve can keep
 * its old value, so several tests write a marker value first.
 */
#include "MMEFixture.h"

#include "Base/Exception.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingContext.h"
#include "Math/Quaternion.h"
#include "Math/Vector3.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/MME/MMEShaderVariable.h"
#include "Scene/MME/MMEVariableKind.h"
#include "Scene/MMESceneParams.h"
#include "Scene/MaterialInstance.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/Material2.h"
#include "Scene/MmdMaterial.h"

#include <gtest/gtest.h>

namespace zvtest {
namespace {

using zv::Matrix;
using zv::ShaderVariableType;
using zv::Vector4;

// Reads both matrices as sixteen floats in a row from m11 on, so it relies on the elements lying
// next to each other without gaps. The element number in the message counts from m11 as 0.
void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, const char* what)
{
    const float* a = &actual.m11;
    const float* e = &expected.m11;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a[i], e[i], 1e-4f) << what << " element " << i;
    }
}

// The tolerance is ten times tighter than for the matrices, whose values go through products and
// inverses.
void ExpectVectorNear(const Vector4& actual, const Vector4& expected, const char* what)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-5f) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-5f) << what;
    EXPECT_NEAR(actual.Z, expected.Z, 1e-5f) << what;
    EXPECT_NEAR(actual.W, expected.W, 1e-5f) << what;
}

// Holds a camera, one node and three lights with known values, made afresh for each test. SetUp
// brings transforms and matrices up to date by hand, because most tests here never run a frame. A
// test that changes the node's transform has to do the same before it compares.
class MMEShaderUpdateTest : public MMETest
{
protected:
    void SetUp() override
    {
        MMETest::SetUp();
        mCamera = zv::NewObject<zv::Camera>();
        mCamera->Initialize(mGraph.Get(), zv::CameraProjection::Projection3D);
        mCamera->SetPosition(zv::Vector3(0, 5, -20));
        mCamera->UpdateTransformHierarchy(nullptr, 0);
        // The order is position, transform, then matrices for a 64 by 48 view, as the later steps
        // build on the earlier ones.
        mCamera->UpdateMatrices(zv::SizeF(64, 48));
        mNode = NewNode();
        // Translation, scale and rotation all differ from the identity, so a product in the wrong
        // order or a forgotten inverse gives other numbers.
        mNode->SetPosition(zv::Vector3(1, 2, 3));
        mNode->SetScale(zv::Vector3(2, 2, 2));
        mNode->SetRotation(zv::Quaternion(zv::Vector3(0.3f, 1, 0.2f), 0.7f));
        mNode->UpdateTransformHierarchy(nullptr, 0);
        for (int i = 0; i < 3; ++i) {
            auto light = zv::NewObject<zv::Light>();
            light->Initialize(mGraph.Get(), zv::LightType());
            // Red tells the lights apart: 0.1, 0.2 and 0.3 for lights 0, 1 and 2. Their x
            // positions of 0, 1 and 2 differ as well.
            light->GetDiffuse() = zv::ColorF(0.1f * (i + 1), 0.2f, 0.3f, 1.0f);
            light->SetPosition(zv::Vector3(static_cast<float>(i), 10, 0));
            light->UpdateTransformHierarchy(nullptr, 0);
            light->UpdateMatrices(zv::SizeF(64, 48));
            mLights.push_back(light);
        }
    }

    void TearDown() override
    {
        // Objects initialised with mGraph are released before the base class takes its own state
        // down.
        mLights.clear();
        mNode = nullptr;
        mCamera = nullptr;
        MMETest::TearDown();
    }

    zv::Array<zv::Light*> LightList(std::initializer_list<int> indices)
    {
        zv::Array<zv::Light*> list;
        for (int i : indices) {
            // A negative index puts a null into the list. The entries are plain pointers, so the
            // lights live only as long as mLights or another owner holds them.
            list.Add(i >= 0 ? mLights[i].Get() : nullptr);
        }
        return list;
    }

    // Follows the record without a check, so the name must be one that the effect declares.
    static zv::ShaderVariable* Var(zv::MMEShader* shader, const char* name) { return Record(shader, name)->variable; }

    zv::RefPtr<zv::Camera> mCamera;
    zv::RefPtr<zv::SceneNode> mNode;
    std::vector<zv::RefPtr<zv::Light>> mLights;
};

TEST_P(MMEShaderUpdateTest, NodeMatricesComeFromTheNodeAndTheCamera)
{
    EffectDescription effect;
    effect.variables = {
        {"wvp", "WORLDVIEWPROJECTION", MatrixDesc(), {}},
        {"wv", "WorldView", MatrixDesc(), {}},
        {"wInverse", "WORLDINVERSE", MatrixDesc(), {}},
        {"wvpIT", "WORLDVIEWPROJECTIONINVERSETRANSPOSE", MatrixDesc(), {}},
        {"view", "VIEW", MatrixDesc(), {}},
    };
    auto shader = CreateMME(effect);
    const Matrix untouched = Matrix::Identity * 3.0f;
    // VIEW belongs to the camera update. Three times the identity serves as a marker that would be
    // lost if the node update wrote this variable.
    Var(shader.Get(), "view")->SetMatrix(untouched);
    shader->UpdateNodeParams(mNode.Get(), mCamera.Get(), nullptr);
    const Matrix& w = mNode->GetMatrix();
    // Vectors are rows here: the world matrix stands on the left and the camera's on the right.
    // The light matrices further down follow the same order.
    const Matrix wvp = w * mCamera->GetViewProjectionMatrix();
    ExpectMatrixNear(Var(shader.Get(), "wvp")->GetMatrix(), wvp, "WORLDVIEWPROJECTION");
    ExpectMatrixNear(Var(shader.Get(), "wv")->GetMatrix(), w * mCamera->GetViewMatrix(), "WORLDVIEW");
    ExpectMatrixNear(Var(shader.Get(), "wInverse")->GetMatrix(), Matrix::Inverse(w), "WORLDINVERSE");
    ExpectMatrixNear(Var(shader.Get(), "wvpIT")->GetMatrix(), Matrix::Transpose(Matrix::Inverse(wvp)), "IT");
    EXPECT_EQ(Var(shader.Get(), "view")->GetMatrix(), untouched);

    // A node that collapses to a point has no inverse: the identity.
    mNode->SetScale(zv::Vector3(0, 0, 0));
    // Brings the zero scale into the node's matrix, from which the next update has to work out the
    // inverse.
    mNode->UpdateTransformHierarchy(nullptr, 0);
    shader->UpdateNodeParams(mNode.Get(), mCamera.Get(), nullptr);
    EXPECT_EQ(Var(shader.Get(), "wInverse")->GetMatrix(), Matrix::Identity);

    Matrix out = untouched;
    // False means that nothing was computed and that out is left as it was. View does not depend
    // on the node, and kind 4 is the world view matrix of a light, for which the null list has
    // nothing to offer.
    EXPECT_FALSE(shader->ComputeNodeMatrix(mNode.Get(), mCamera.Get(), nullptr, zv::MMEVariableKind::View, 0, &out));
    EXPECT_FALSE(shader->ComputeNodeMatrix(mNode.Get(), mCamera.Get(), nullptr, 4, 0, &out));
    EXPECT_EQ(out, untouched);
}

TEST_P(MMEShaderUpdateTest, LightVariablesTakeAtMostFourLightsAndZerosForAbsentOnes)
{
    const auto vector4 = zvtest::Desc(ShaderVariableType::Vector);
    EffectDescription effect;
    // DIFFUSE appears as a single vector, as an array that fits the three lights and as one that
    // is longer than MaxLights.
    effect.variables = {
        {"diffuse", "DIFFUSE", vector4, {{"Object", "Light"}}},
        {"diffuse3", "DIFFUSE", Desc(ShaderVariableType::VectorArray, 1, 4, 3), {{"Object", "Light"}}},
        {"diffuse6", "DIFFUSE", Desc(ShaderVariableType::VectorArray, 1, 4, 6), {{"Object", "Light"}}},
        {"lightView", "VIEW", MatrixDesc(), {{"Object", "Light"}}},
        {"lightWV", "WORLDVIEW", MatrixDesc(), {{"Object", "Light"}}},
        {"lightWV3", "WORLDVIEW", MatrixDesc(3), {{"Object", "Light"}}},
    };
    auto shader = CreateMME(effect);
    zv::Array<zv::Light*> lights = LightList({0, 1, 2});
    shader->UpdateNodeParams(mNode.Get(), mCamera.Get(), &lights);
    // A variable that is no array takes the first light of the list.
    ExpectVectorNear(Var(shader.Get(), "diffuse")->GetVector(), mLights[0]->GetDiffuse().ToVector4(), "light 0");
    const Vector4* three = Var(shader.Get(), "diffuse3")->GetVectorArray();
    ASSERT_NE(three, nullptr);
    for (int i = 0; i < 3; ++i) {
        ExpectVectorNear(three[i], mLights[i]->GetDiffuse().ToVector4(), "array of 3");
    }
    zv::ShaderVariable* six = Var(shader.Get(), "diffuse6");
    // Six elements are declared, but the value written has MaxLights. With three lights given,
    // element 2 is the last with a colour and element 3 is a zero vector.
    EXPECT_EQ(six->GetValue().GetArrayLength(), zv::MMEShader::MaxLights);
    ExpectVectorNear(six->GetVectorArray()[2], mLights[2]->GetDiffuse().ToVector4(), "array of 6, light 2");
    ExpectVectorNear(six->GetVectorArray()[3], Vector4(), "array of 6, no light 3");
    EXPECT_EQ(Var(shader.Get(), "lightView")->GetMatrix(), mLights[0]->GetViewMatrix());
    ExpectMatrixNear(Var(shader.Get(), "lightWV")->GetMatrix(), mNode->GetMatrix() * mLights[0]->GetViewMatrix(),
                     "light world view");

    // The list that UpdateAffectLights leaves may hold nulls.
    zv::Array<zv::Light*> gaps = LightList({0, -1, 2});
    shader->UpdateNodeParams(mNode.Get(), mCamera.Get(), &gaps);
    // A null entry keeps its place, so light 2 still lands in element 2 and does not move up. The
    // gap becomes zeros in a vector array, but the identity in a matrix array.
    ExpectVectorNear(Var(shader.Get(), "diffuse3")->GetVectorArray()[1], Vector4(), "null light");
    const Matrix* matrices = Var(shader.Get(), "lightWV3")->GetValue().GetMatrixArray();
    ASSERT_NE(matrices, nullptr);
    EXPECT_EQ(matrices[1], Matrix::Identity);
    ExpectMatrixNear(matrices[2], mNode->GetMatrix() * mLights[2]->GetViewMatrix(), "light 2 world view");

    // Without a first light every light variable keeps its value.
    const Vector4 before = Var(shader.Get(), "diffuse")->GetVector();
    // The second entry is a real light, yet it does not replace the missing first one. The
    // variable still has the red 0.1 of light 0; taking light 1 would make it 0.2. A null list, as
    // in the second call, has the same effect.
    zv::Array<zv::Light*> none = LightList({-1, 1});
    shader->UpdateNodeParams(mNode.Get(), mCamera.Get(), &none);
    shader->UpdateNodeParams(mNode.Get(), mCamera.Get(), nullptr);
    ExpectVectorNear(Var(shader.Get(), "diffuse")->GetVector(), before, "no lights");
}

TEST_P(MMEShaderUpdateTest, ControlObjectsReadTheirNode)
{
    EffectDescription effect;
    // Variables with the name (self) are filled by the node update and those with another name by
    // the scene update, so the two calls below check different parts of this list.
    effect.variables = {
        {"selfAngles", "CONTROLOBJECT", zvtest::Desc(ShaderVariableType::Vector, 1, 4), {{"name", "(self)"},
                                                                                          {"item", "Rxyz"}}},
        {"selfRy", "CONTROLOBJECT", FloatDesc(), {{"name", "(self)"}, {"item", "Ry"}}},
        {"selfY", "CONTROLOBJECT", FloatDesc(), {{"name", "(self)"}, {"item", "Y"}}},
        {"selfScale", "CONTROLOBJECT", FloatDesc(), {{"name", "(self)"}, {"item", "Si"}}},
        {"modelWorld", "CONTROLOBJECT", MatrixDesc(), {{"name", "Model"}}},
        {"missingVisible", "CONTROLOBJECT", zvtest::Desc(ShaderVariableType::Bool, 1, 1), {{"name", "Nobody"}}},
        {"missingWorld", "CONTROLOBJECT", MatrixDesc(), {{"name", "Nobody"}}},
    };
    auto shader = CreateMME(effect);
    shader->UpdateNodeParams(mNode.Get(), mCamera.Get(), nullptr);
    // The expected angles come from the node's matrix in ZXY order; for a rotation about a slanted
    // axis another order would give other angles. The fourth component, which has no angle, is 0.
    const zv::Vector3 angles = mNode->GetMatrix().ToEulerAngles(zv::RotationOrder::ZXY);
    ExpectVectorNear(Var(shader.Get(), "selfAngles")->GetVector(), Vector4(angles.X, angles.Y, angles.Z, 0), "Rxyz");
    EXPECT_NEAR(Var(shader.Get(), "selfRy")->GetFloat(), angles.Y, 1e-5f);
    // Y is the middle part of the position (1, 2, 3), and Si gives the uniform scale of 2 from
    // SetUp.
    EXPECT_NEAR(Var(shader.Get(), "selfY")->GetFloat(), 2.0f, 1e-5f);
    EXPECT_NEAR(Var(shader.Get(), "selfScale")->GetFloat(), 2.0f, 1e-4f);

    // The node gets its name after the shader was created, so the object must be found at update
    // time and not when the effect is loaded.
    mNode->SetName(zv::String("Model"));
    const Matrix kept = Matrix::Identity * 2.0f;
    Var(shader.Get(), "missingWorld")->SetMatrix(kept);
    // Starts at true so that the false below proves a write. A missing object clears the
    // visibility flag but leaves a matrix with its old value.
    Var(shader.Get(), "missingVisible")->SetBool(true);
    shader->UpdateSceneParams(zv::MMESceneParams(), mScene.Get());
    EXPECT_EQ(Var(shader.Get(), "modelWorld")->GetMatrix(), mNode->GetMatrix());
    EXPECT_FALSE(Var(shader.Get(), "missingVisible")->GetBool());
    EXPECT_EQ(Var(shader.Get(), "missingWorld")->GetMatrix(), kept);
}

TEST_P(MMEShaderUpdateTest, SceneAndCameraValuesGoToTheirKinds)
{
    const auto vector4 = zvtest::Desc(ShaderVariableType::Vector);
    EffectDescription effect;
    effect.variables = {
        {"time", "TIME", FloatDesc(), {}},
        {"elapsed", "ELAPSEDTIME", FloatDesc(), {}},
        {"mouse", "MOUSEPOSITION", vector4, {}},
        {"right", "RIGHTMOUSEDOWN", vector4, {}},
        {"view", "VIEW", MatrixDesc(), {}},
        {"projectionInverse", "PROJECTIONINVERSE", MatrixDesc(), {}},
        {"viewport", "VIEWPORTPIXELSIZE", vector4, {}},
        {"eye", "POSITION", vector4, {}},
    };
    auto shader = CreateMME(effect);
    zv::MMESceneParams params;
    params.time = 2.5f;
    params.elapsedTime = 0.25f;
    params.mousePosition = Vector4(-1, 0.5f, 0, 0);
    params.rightMouseDown = Vector4(0, 0, 1, 2);
    // Time and mouse values come from params, while the camera update takes the view size as
    // arguments and the rest from the camera. Neither call needs a node.
    shader->UpdateSceneParams(params, mScene.Get());
    shader->UpdateCameraParams(mCamera.Get(), 64, 48);
    EXPECT_FLOAT_EQ(Var(shader.Get(), "time")->GetFloat(), 2.5f);
    EXPECT_FLOAT_EQ(Var(shader.Get(), "elapsed")->GetFloat(), 0.25f);
    ExpectVectorNear(Var(shader.Get(), "mouse")->GetVector(), params.mousePosition, "mouse");
    ExpectVectorNear(Var(shader.Get(), "right")->GetVector(), params.rightMouseDown, "right button");
    EXPECT_EQ(Var(shader.Get(), "view")->GetMatrix(), mCamera->GetViewMatrix());
    EXPECT_EQ(Var(shader.Get(), "projectionInverse")->GetMatrix(), mCamera->GetProjectionMatrixI());
    // Width and height go into X and Y, and the other two components are 0.
    ExpectVectorNear(Var(shader.Get(), "viewport")->GetVector(), Vector4(64, 48, 0, 0), "viewport");
    // POSITION without an Object annotation means the camera. W is 0 and not 1, so an effect that
    // transforms this value as a point has to set W itself.
    ExpectVectorNear(Var(shader.Get(), "eye")->GetVector(), Vector4(0, 5, -20, 0), "camera position");
}

TEST_P(MMEShaderUpdateTest, SubsetValuesComeFromTheMaterial)
{
    const auto vector4 = zvtest::Desc(ShaderVariableType::Vector);
    EffectDescription effect;
    effect.variables = {
        {"opacity", "OPACITY", FloatDesc(), {}},
        {"colorScale", "COLORSCALE", vector4, {}},
        {"diffuse", "DIFFUSE", vector4, {{"Object", "Geometry"}}},
        {"power", "SPECULARPOWER", FloatDesc(), {}},
        {"texture", "MATERIALTEXTURE", TextureDesc(), {}},
    };
    auto shader = CreateMME(effect);

    zv::MmdMaterial main;
    main.SetOpacity(0.5f);
    zv::MmdMaterial mmd;
    mmd.SetColorScale(zv::ColorF(1, 1, 1, 0.8f));
    mmd.SetDiffuse(zv::ColorF(0.5f, 0.25f, 0.125f, 1));
    zv::detail::MaterialInstance instance;
    // Combining multiplies main's opacity into the alpha of the colour scale: 0.8 * 0.5 = 0.4, as
    // expected below.
    instance.Combine(&mmd, &main);
    shader->UpdateSubsetParams(instance);
    // OPACITY is 1 although main has 0.5. That factor already sits in the alpha of the colour
    // scale, so an effect that multiplies the two applies it once.
    EXPECT_FLOAT_EQ(Var(shader.Get(), "opacity")->GetFloat(), 1.0f);
    ExpectVectorNear(Var(shader.Get(), "colorScale")->GetVector(), instance.colorScale.ToVector4(), "colour scale");
    EXPECT_NEAR(Var(shader.Get(), "colorScale")->GetVector().W, 0.4f, 1e-5f);
    ExpectVectorNear(Var(shader.Get(), "diffuse")->GetVector(), Vector4(0.5f, 0.25f, 0.125f, 1), "diffuse");
    // No texture, and the manager's fallback is empty.
    EXPECT_EQ(Var(shader.Get(), "texture")->GetTexture(), nullptr);

    // A material that is no MMD material has no diffuse colour to give.
    zv::Material2 plain(1);
    plain.SetColorScale(zv::ColorF(0.5f, 0.5f, 0.5f, 1));
    zv::detail::MaterialInstance plainInstance;
    // A null main material is allowed; the instance then rests on plain alone. The update replaces
    // the colour scale but not the diffuse colour, so a value from an earlier subset can remain in
    // a variable.
    plainInstance.Combine(&plain, nullptr);
    shader->UpdateSubsetParams(plainInstance);
    ExpectVectorNear(Var(shader.Get(), "colorScale")->GetVector(), plainInstance.colorScale.ToVector4(), "plain");
    ExpectVectorNear(Var(shader.Get(), "diffuse")->GetVector(), Vector4(0.5f, 0.25f, 0.125f, 1), "kept diffuse");
}

TEST_P(MMEShaderUpdateTest, EveryShaderTakesTheSceneAndCameraValuesOfARender)
{
    EffectDescription effect;
    effect.variables = {
        {"time", "TIME", FloatDesc(), {}},
        {"view", "VIEW", MatrixDesc(), {}},
        {"viewport", "VIEWPORTPIXELSIZE", zvtest::Desc(ShaderVariableType::Vector), {}},
    };
    // Neither shader is given to a node or a material here, so the values have to reach them
    // without anything being drawn with them.
    auto first = CreateMME(effect);
    auto second = CreateMME(effect);
    // 32 by 16 differs from the 64 by 48 used in SetUp, which shows that the viewport values
    // follow the render target.
    auto target = zv::RenderTarget::Create(zv::Size(32, 16));
    // Has to come before Render, since it sets the time of 1.5 that the render passes on to the
    // shaders.
    mGraph->UpdateFrame(1.5f);
    mGraph->Render(target.Get(), mCamera.Get());
    for (zv::MMEShader* shader : {first.Get(), second.Get()}) {
        EXPECT_FLOAT_EQ(Var(shader, "time")->GetFloat(), 1.5f);
        EXPECT_EQ(Var(shader, "view")->GetMatrix(), mCamera->GetViewMatrix());
        ExpectVectorNear(Var(shader, "viewport")->GetVector(), Vector4(32, 16, 0, 0), "viewport");
    }
}

// Runs the tests above in both modes of the fixture, with ModeName supplying the suffix of the
// test names.
INSTANTIATE_TEST_SUITE_P(Modes, MMEShaderUpdateTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
