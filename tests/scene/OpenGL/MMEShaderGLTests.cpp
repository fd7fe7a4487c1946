/*
 * Compiles an effect on a real OpenGL device and follows it from its metadata to the values in its
 * uniforms. The text carries a JSON block with techniques, parameters and annotations beside the
 * GLSL code. The test first checks how the parameters are classified and which technique is found
 * for a kind of drawing. It then builds a camera, a node and a light by hand, passes them through
 * the scene, camera and node updates, reads the variables back and applies the pass. The fixture
 * runs this once threaded and once immediate.
 */
#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ShaderPass.h"
#include "IO/FileManager.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Platform/PlatformManager.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderErrorInfo.h"
#include "Scene/MME/MMEShaderPass.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MME/MMEVariableKind.h"
#include "Scene/MMESceneParams.h"
#include "Scene/SceneGraph.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every uniform is used, so that the linker keeps it.
const char Effect[] =
    "#ifdef ZV_FXC_METADATA\n"
    "{\"vertexShaders\": [\"vs\"], \"pixelShaders\": [\"ps\"],\n"
    " \"techniques\": [\n"
    "  {\"name\": \"Edge\", \"passes\": [{\"name\": \"P0\", \"vertexShader\": \"vs\", \"pixelShader\": \"ps\"}],\n"
    "   \"annotations\": [{\"type\": \"string\", \"name\": \"MMDPass\", \"value\": \"edge\"}]},\n"
    "  {\"name\": \"Main\", \"passes\": [{\"name\": \"P0\", \"vertexShader\": \"vs\", \"pixelShader\": \"ps\",\n"
    "     \"annotations\": [{\"type\": \"string\", \"name\": \"Script\", \"value\": \"Clear=Color;Draw=Geometry;\"}]}],\n"
    "   \"annotations\": [{\"type\": \"bool\", \"name\": \"UseTexture\", \"value\": \"false\"},\n"
    "                     {\"type\": \"string\", \"name\": \"Subset\", \"value\": \"1-2\"}]}],\n"
    " \"parameters\": [\n"
    "  {\"name\": \"gWVP\", \"semantic\": \"WorldViewProjection\"},\n"
    "  {\"name\": \"gLightDiffuse\", \"semantic\": \"DIFFUSE\",\n"
    "   \"annotations\": [{\"type\": \"string\", \"name\": \"Object\", \"value\": \"Light\"}]},\n"
    "  {\"name\": \"gTime\", \"semantic\": \"TIME\"},\n"
    "  {\"name\": \"gSelf\", \"semantic\": \"CONTROLOBJECT\",\n"
    "   \"annotations\": [{\"type\": \"string\", \"name\": \"name\", \"value\": \"(self)\"},\n"
    "                     {\"type\": \"string\", \"name\": \"item\", \"value\": \"Rxyz\"}]},\n"
    "  {\"name\": \"gTexture\"}]}\n"
    "#endif\n"
    "#ifdef ZV_GLSL_VERTEX_vs\n"
    "#version 120\n"
    "attribute vec3 zv_Vertex;\n"
    "uniform mat4 gWVP;\n"
    "uniform vec4 gSelf;\n"
    "void main() { gl_Position = vec4(zv_Vertex, 1.0) * gWVP + gSelf * 0.0; }\n"
    "#endif\n"
    "#ifdef ZV_GLSL_FRAGMENT_ps\n"
    "#version 120\n"
    "uniform vec4 gLightDiffuse;\n"
    "uniform float gTime;\n"
    "uniform sampler2D gTexture;\n"
    "void main() { gl_FragColor = gLightDiffuse * gTime * texture2D(gTexture, vec2(0.5, 0.5)); }\n"
    "#endif\n";

// Stands in for a full scene: it gives the camera, node and light a graph to be initialised with,
// but has no tree that would update them.
class BareGraph : public zv::SceneGraph
{
public:
    zv::SceneNode* GetRootNode() override { return nullptr; }
    zv::Camera* GetMainCamera() override { return nullptr; }
    zv::Array<zv::RenderingPass*>* GetRenderingPasses() override { return nullptr; }
};

// A scene-graph manager over the OpenGL device on a real window, in the
// rendering mode of the parameter (true: threaded).
class MMEShaderGLTest : public ::testing::TestWithParam<bool>
{
protected:
    // The objects are built in the order they depend on each other: window, file manager, graphics
    // manager on that window, scene manager over both managers, then the graph.
    void SetUp() override
    {
        zv::PlatformManager::ConfigData platform;
        platform.mainWindowSettings.title = "Effect shaders";
        platform.mainWindowSettings.clientSize = zv::Size(64, 48);
        try {
            mPlatform->Initialize(platform);
        } catch (const zv::Exception& e) {
            // A failure here skips the test body but TearDown still runs, with the members below
            // still null.
            FAIL() << "no window: " << e.GetMessage();
        }
        mFiles = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        zv::GraphicsManager::ConfigData config;
        config.graphicsAPI = zv::GraphicsAPI::OpenGL;
        config.renderingType = GetParam() ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.mainWindow = mPlatform->GetMainWindow();
        config.backBufferSize = zv::Size(64, 48);
        config.fileManager = mFiles.Get();
        mManager = zv::NewObject<zv::GraphicsManager>();
        mManager->Initialize(config);
        zv::SceneGraphManager::ConfigData scene;
        scene.graphicsManager = mManager.Get();
        scene.fileManager = mFiles.Get();
        mScene = zv::NewObject<zv::SceneGraphManager>(scene);
        mGraph = zv::NewObject<BareGraph>();
        mGraph->CreateCore(mScene.Get());
    }

    // Releases in the reverse order of SetUp, so that the graph and scene manager drop their hold
    // on graphics objects before the graphics manager is finalised, and the window goes last.
    void TearDown() override
    {
        mGraph = nullptr;
        mScene = nullptr;
        // Null when SetUp stopped at the window.
        if (mManager) {
            mManager->Finalize();
            mManager = nullptr;
        }
        mFiles = nullptr;
        mPlatform->Finalize();
    }

    // Searches the effect's variable records by name, and gives null when no record has it, so
    // callers assert on the result before they read it.
    static zv::MMEShaderVariable* Record(zv::MMEShader* shader, const char* name)
    {
        for (zv::MMEShaderVariable* record : shader->GetMMEVariables()) {
            if (record->variable->GetName() == name) {
                return record;
            }
        }
        return nullptr;
    }

    // Created with the fixture and not in SetUp, so that TearDown has an object to finalise even
    // when the window could not be opened.
    zv::RefPtr<zv::PlatformManager> mPlatform = zv::NewObject<zv::PlatformManager>();
    zv::RefPtr<zv::FileManager> mFiles;
    zv::RefPtr<zv::GraphicsManager> mManager;
    zv::RefPtr<zv::SceneGraphManager> mScene;
    zv::RefPtr<zv::SceneGraph> mGraph;
};

TEST_P(MMEShaderGLTest, ACompiledEffectIsClassifiedAndTakesTheScenesValues)
{
    // The length comes from strlen, which leaves out the terminating zero that sizeof would count.
    zv::MMEShaderErrorInfo errors;
    zv::RefPtr<zv::MMEShader> shader =
        zv::MMEShader::Create(Effect, static_cast<int32_t>(std::strlen(Effect)), &errors, mScene.Get());
    EXPECT_EQ(errors.GetCount(), 0);
    // The kind depends on more than the semantic. DIFFUSE becomes the light's diffuse colour
    // through the annotation Object = Light, and CONTROLOBJECT becomes a rotation through item =
    // Rxyz. The texture has no semantic and still gets a kind of its own.
    const struct
    {
        const char* name;
        int kind;
    } kinds[] = {
        {"gWVP", zv::MMEVariableKind::WorldViewProjection},
        {"gLightDiffuse", zv::MMEVariableKind::LightDiffuse},
        {"gTime", zv::MMEVariableKind::Time},
        {"gSelf", zv::MMEVariableKind::ControlObjectRxyz},
        {"gTexture", zv::MMEVariableKind::UnknownTexture},
    };
    for (const auto& k : kinds) {
        zv::MMEShaderVariable* record = Record(shader.Get(), k.name);
        // Stops here on a missing record, since the next line reads through the pointer.
        ASSERT_NE(record, nullptr) << k.name;
        EXPECT_EQ(record->kind, k.kind) << k.name;
    }

    // Turns a lookup into a name that can be compared, with "none" for no match. The three flags
    // held at false are not named by the annotations of either technique.
    const auto name = [&shader](zv::MMDPass pass, bool texture, int subset) -> std::string {
        zv::MMEShaderTechnique* found = shader->FindTechnique(pass, texture, false, false, false, subset);
        return found != nullptr ? found->GetShaderTechnique()->GetName().c_str() : "none";
    };
    // The edge technique has neither a texture nor a subset annotation, so it accepts a textured
    // subset 5.
    EXPECT_EQ(name(zv::MMDPass::Edge, true, 5), "Edge");
    EXPECT_EQ(name(zv::MMDPass::Object, false, 1), "Main");
    // UseTexture is false on this technique, which rules out a textured subset.
    EXPECT_EQ(name(zv::MMDPass::Object, true, 1), "none");
    // Index 2 is outside what the annotation "1-2" admits. Index 1 above and index 0 below are
    // accepted, so do not read the annotation as the plain indices 1 and 2.
    EXPECT_EQ(name(zv::MMDPass::Object, false, 2), "none");
    zv::MMEShaderTechnique* main = shader->FindTechnique(zv::MMDPass::Object, false, false, false, false, 0);
    ASSERT_NE(main, nullptr);
    const auto& commands = main->GetPasses()[0]->GetCommandList()->GetCommands();
    // The script "Clear=Color;Draw=Geometry;" gives two commands in the order written. The
    // semicolon at the end adds no third.
    ASSERT_EQ(commands.GetCount(), 2);
    EXPECT_EQ(commands[0].type, zv::ShaderScriptCommandType::ClearColor);
    EXPECT_EQ(commands[1].type, zv::ShaderScriptCommandType::DrawGeometry);

    auto camera = zv::NewObject<zv::Camera>();
    camera->Initialize(mGraph.Get(), zv::CameraProjection::Projection3D);
    camera->SetPosition(zv::Vector3(0, 0, -10));
    // No graph walks these objects, so the transform and then the view and projection matrices are
    // brought up to date by hand.
    camera->UpdateTransformHierarchy(nullptr, 0);
    camera->UpdateMatrices(zv::SizeF(64, 48));
    auto node = zv::NewObject<zv::SceneNode>();
    node->Initialize(mGraph.Get());
    node->SetPosition(zv::Vector3(1, 2, 3));
    // A turn about Y, so that the angle compared below is not zero, which an unset variable might
    // also hold.
    node->SetRotation(zv::Quaternion(zv::Vector3(0, 1, 0), 0.5f));
    node->UpdateTransformHierarchy(nullptr, 0);
    auto light = zv::NewObject<zv::Light>();
    light->Initialize(mGraph.Get(), zv::LightType());
    // The accessor gives a reference, so this writes into the light itself. The channels differ so
    // that a swapped order would show: 0.25 is green, read back as Y.
    light->GetDiffuse() = zv::ColorF(0.5f, 0.25f, 1, 1);
    zv::Array<zv::Light*> lights;
    // The array holds plain pointers, and the local reference keeps the light alive while it is
    // used.
    lights.Add(light.Get());

    zv::MMESceneParams params;
    params.time = 0.75f;
    // Each call supplies its own group of values: the time comes from the scene parameters, while
    // the world matrix, the light and the node's own angles come with the node. The node update
    // takes the camera too, because the combined matrix needs both.
    shader->UpdateSceneParams(params, mScene.Get());
    shader->UpdateCameraParams(camera.Get(), 64, 48);
    shader->UpdateNodeParams(node.Get(), camera.Get(), &lights);
    // The node's matrix stands on the left, so a point goes through the world transform first. The
    // comparison is exact, so the operands must be multiplied in this order.
    EXPECT_EQ(shader->FindVariable("gWVP")->GetMatrix(), node->GetMatrix() * camera->GetViewProjectionMatrix());
    EXPECT_FLOAT_EQ(shader->FindVariable("gTime")->GetFloat(), 0.75f);
    EXPECT_FLOAT_EQ(shader->FindVariable("gLightDiffuse")->GetVector().Y, 0.25f);
    // The expected angle is taken from the node's matrix in ZXY order, the decomposition that the
    // variable must agree with.
    const zv::Vector3 angles = node->GetMatrix().ToEulerAngles(zv::RotationOrder::ZXY);
    EXPECT_FLOAT_EQ(shader->FindVariable("gSelf")->GetVector().Y, angles.Y);
    // The values reach the program when the pass is applied.
    EXPECT_NO_THROW(main->GetPasses()[0]->GetShaderPass()->Apply());
}

INSTANTIATE_TEST_SUITE_P(Modes, MMEShaderGLTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Without this the two runs would be named by index, 0 and 1.
                             return std::string(info.param ? "Threaded" : "Immediate");
                         });

}  // namespace
