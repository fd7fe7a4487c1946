/*
 * Checks what an MMEShader derives from an effect when it is created: the kinds of its variables,
 * its script class and order, the technique chosen for a draw and its command lists. A test fills
 * an EffectDescription, passes it to the fixture's CreateMME and reads the resulting records back
 * by position, so the order of entries in a description is part of the expectations. Expected
 * kinds and semantics are written as plain numbers, which ties these tests to the numbering behind
 * FindMMESemantic and MMEShaderVariable::kind. The tests on creation itself also watch the shader
 * list of mScene, where a shader stays for as long as it lives.
 */
#include "MMEFixture.h"

#include "Base/Exception.h"
#include "Graphics/CompilationException.h"
#include "Graphics/ShaderPass.h"
#include "Scene/MME/MMEShaderPass.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MME/MMEVariableKind.h"
#include "Scene/MME/MMESemantics.h"
#include "Scene/SceneGraphManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtest {
namespace {

using zv::MMDPass;
using zv::ShaderVariableType;
using Annotation = EffectDescription::Annotation;

TEST(MMESemanticsTest, SemanticsAreFoundInAnyCase)
{
    EXPECT_EQ(zv::FindMMESemantic(zv::String("worldViewProjection")), 6);
    EXPECT_EQ(zv::FindMMESemantic(zv::String("UVTRANSFORM")), 54);
    EXPECT_EQ(zv::FindMMESemantic(zv::String("none")), 0);
    EXPECT_EQ(zv::FindMMESemantic(zv::String("")), 0);
    // One letter too many is enough to miss, so the whole string is compared and not a prefix. The
    // result is 0, the same index as for the name none.
    EXPECT_EQ(zv::FindMMESemantic(zv::String("WORLDVIEWPROJECTIONX")), 0);
    for (int i = 0; i < zv::MMESemanticCount; ++i) {
        // Name and index must be inverse to each other over the whole table. Two entries with the
        // same name would fail here, since one of them would get back the other's index.
        EXPECT_EQ(zv::FindMMESemantic(zv::String(zv::GetMMESemanticName(i))), i);
    }
}

// One variable as the effect declares it, with the values its record must hold after
// classification.
struct KindCase
{
    EffectDescription::Variable variable;
    int kind;
    // 0 when no light is involved, 1 for a single value and the array length for an array, such as
    // 6 for the matrices of lightWorldViews.
    int lightCount;
    bool lightArray;
    // Filled from the item annotation in the frame and morph cases, which expect Head and Smile.
    const char* itemName;
};

// Adds nothing to MMETest; a type of its own gives these tests a suite that can be instantiated by
// itself.
class MMEShaderBuildTest : public MMETest
{
};

TEST_P(MMEShaderBuildTest, VariablesAreClassifiedBySemanticAndAnnotations)
{
    const auto vector4 = Desc(ShaderVariableType::Vector);
    const auto vector3 = Desc(ShaderVariableType::Vector, 1, 3);
    // One semantic can lead to several kinds, by annotation and by type. VIEWPROJECTION is 8 for
    // the camera or without an annotation and 11 for a light, while DIFFUSE gets kind 0 unless
    // Object is Geometry or Light. With a name and an item, CONTROLOBJECT gives 73 for a matrix,
    // 72 for a vector of three and 74 for a float. Without a name the float gets 0, but a texture
    // still gets 85.
    const KindCase cases[] = {
        {{"wvp", "worldviewprojection", MatrixDesc(), {}}, 3, 0, false, ""},
        {{"none", "NONE", FloatDesc(), {}}, 0, 0, false, ""},
        {{"vpCamera", "VIEWPROJECTION", MatrixDesc(), {{"Object", "Camera"}}}, 8, 0, false, ""},
        {{"vpLight", "VIEWPROJECTION", MatrixDesc(), {{"object", "lIGHT"}}}, 11, 1, false, ""},
        {{"vpBare", "VIEWPROJECTION", MatrixDesc(), {}}, 8, 0, false, ""},
        {{"diffuseBare", "DIFFUSE", vector4, {}}, 0, 0, false, ""},
        {{"diffuseOther", "DIFFUSE", vector4, {{"Object", "Camera"}}}, 0, 0, false, ""},
        {{"diffuseGeometry", "DIFFUSE", vector4, {{"Object", "Geometry"}}}, 45, 0, false, ""},
        {{"diffuseLight", "Diffuse", vector4, {{"Object", "Light"}}}, 52, 1, false, ""},
        {{"lightPositions", "POSITION", Desc(ShaderVariableType::VectorArray, 1, 3, 3), {{"Object", "Light"}}},
         57, 3, true, ""},
        {{"lightPosition", "POSITION", vector3, {{"Object", "Light"}}}, 57, 1, false, ""},
        {{"cameraPosition", "POSITION", vector3, {}}, 55, 0, false, ""},
        {{"lightWorldViews", "WORLDVIEW", MatrixDesc(6), {{"Object", "Light"}}}, 4, 6, true, ""},
        {{"selfZ", "CONTROLOBJECT", FloatDesc(), {{"name", "(self)"}, {"item", "z"}}}, 77, 0, false, ""},
        {{"frame", "CONTROLOBJECT", MatrixDesc(), {{"name", "Model"}, {"item", "Head"}}}, 73, 0, false, "Head"},
        {{"framePosition", "CONTROLOBJECT", vector3, {{"name", "Model"}, {"item", "Head"}}}, 72, 0, false, "Head"},
        {{"morph", "CONTROLOBJECT", FloatDesc(), {{"name", "Model"}, {"item", "Smile"}}}, 74, 0, false, "Smile"},
        {{"frameBool", "CONTROLOBJECT", Desc(ShaderVariableType::Bool, 1, 1), {{"name", "Model"}, {"item", "Head"}}},
         68, 0, false, ""},
        {{"objectScale", "CONTROLOBJECT", FloatDesc(), {{"name", "Model"}}}, 69, 0, false, ""},
        {{"objectPosition", "CONTROLOBJECT", vector3, {{"name", "Model"}}}, 70, 0, false, ""},
        {{"objectWorld", "CONTROLOBJECT", MatrixDesc(), {{"name", "Model"}}}, 71, 0, false, ""},
        {{"objectVector2", "CONTROLOBJECT", Desc(ShaderVariableType::Vector, 1, 2), {{"name", "Model"}}}, 0, 0, false,
         ""},
        {{"noName", "CONTROLOBJECT", FloatDesc(), {}}, 0, 0, false, ""},
        {{"noNameTexture", "CONTROLOBJECT", TextureDesc(), {}}, 85, 0, false, ""},
        {{"texture", "", TextureDesc(), {}}, 85, 0, false, ""},
        {{"plain", "", FloatDesc(), {}}, 0, 0, false, ""},
        {{"animated", "ANIMATEDTEXTURE", TextureDesc(), {}}, 88, 0, false, ""},
        {{"textureValue", "TEXTUREVALUE", TextureDesc(), {}}, 90, 0, false, ""},
        {{"global", "STANDARDSGLOBAL", FloatDesc(), {{"ScriptClass", "Scene"}, {"ScriptOrder", "postprocess"}}}, 91,
         0, false, ""},
        {{"opacity", "OPACITY", FloatDesc(), {}}, 92, 0, false, ""},
        {{"uv", "UVTRANSFORM", MatrixDesc(), {}}, 96, 0, false, ""},
    };
    EffectDescription effect;
    for (const KindCase& c : cases) {
        // All cases go into one effect, so record i belongs to case i. This works because
        // variables of kind 0 get a record too.
        effect.variables.push_back(c.variable);
    }
    auto shader = CreateMME(effect);
    ASSERT_EQ(shader->GetMMEVariables().GetCount(), static_cast<int>(std::size(cases)));
    std::vector<std::string> controlObjects;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const KindCase& c = cases[i];
        const zv::MMEShaderVariable* record = shader->GetMMEVariables()[i];
        EXPECT_EQ(record->kind, c.kind) << c.variable.name;
        EXPECT_EQ(record->lightCount, c.lightCount) << c.variable.name;
        EXPECT_EQ(record->isLightArray, c.lightArray) << c.variable.name;
        // Of the kinds in the table, 4 and 11 are matrices built from a light. The light kinds 52
        // and 57 hold colours and positions, so the flag stays false for them.
        EXPECT_EQ(record->isLightMatrix, c.kind == 11 || c.kind == 4) << c.variable.name;
        EXPECT_STREQ(record->itemName.c_str(), c.itemName) << c.variable.name;
        // Gathers the expected names in declaration order; the comparison below fails on a changed
        // order as well as on a missing name.
        if (zv::IsMMEControlObjectKind(c.kind)) {
            controlObjects.push_back(c.variable.name);
        }
    }
    std::vector<std::string> listed;
    for (const zv::MMEShaderVariable* record : shader->GetControlObjectVariables()) {
        listed.push_back(record->variable->GetName().c_str());
    }
    EXPECT_EQ(listed, controlObjects);
    // Class and order come from the annotations of the case named global, so these checks depend
    // on that row of the table.
    EXPECT_EQ(shader->GetScriptClass(), zv::MMEScriptClass::Scene);
    EXPECT_EQ(shader->GetScriptOrder(), zv::MMEScriptOrder::Postprocess);
    EXPECT_EQ(shader->GetScriptOutput(), 0);
}

TEST_P(MMEShaderBuildTest, StandardsGlobalSetsTheScriptClassAndOrder)
{
    // Annotation values match in any case, and an unknown value leaves the default: scenes is no
    // script class, so the result is Object, the same as without annotations.
    const struct
    {
        std::vector<std::pair<std::string, std::string>> annotations;
        zv::MMEScriptClass scriptClass;
        zv::MMEScriptOrder order;
    } cases[] = {
        {{}, zv::MMEScriptClass::Object, zv::MMEScriptOrder::Standard},
        {{{"ScriptClass", "sceneorobject"}, {"ScriptOrder", "PREPROCESS"}}, zv::MMEScriptClass::SceneOrObject,
         zv::MMEScriptOrder::Preprocess},
        {{{"ScriptClass", "object"}, {"ScriptOrder", "standard"}}, zv::MMEScriptClass::Object,
         zv::MMEScriptOrder::Standard},
        {{{"ScriptClass", "scenes"}}, zv::MMEScriptClass::Object, zv::MMEScriptOrder::Standard},
    };
    for (const auto& c : cases) {
        EffectDescription effect;
        effect.variables = {{"global", "StandardsGlobal", FloatDesc(), c.annotations}};
        auto shader = CreateMME(effect);
        EXPECT_EQ(shader->GetScriptClass(), c.scriptClass);
        EXPECT_EQ(shader->GetScriptOrder(), c.order);
    }
}

TEST_P(MMEShaderBuildTest, RefusedEffectsAreNotCreated)
{
    // Compared again at the end: a creation that throws must not leave an entry in the manager's
    // list.
    const int before = mScene->GetShaders().GetCount();
    EXPECT_THROW(zv::MMEShader::Create(nullptr, 3, nullptr, mScene.Get()), zv::ArgumentException);
    EXPECT_THROW(zv::MMEShader::Create("abc", -1, nullptr, mScene.Get()), zv::ArgumentException);
    EXPECT_THROW(zv::MMEShader::Create("abc", 3, nullptr, nullptr), zv::ArgumentException);

    EffectDescription broken;
    broken.compileError = "line 1: nonsense";
    EXPECT_THROW(CreateMME(broken), zv::CompilationException);

    EffectDescription script;
    script.variables = {{"global", "STANDARDSGLOBAL", FloatDesc(), {{"Script", "Technique=T;"}}}};
    script.techniques = {{"T", {"P0"}}};
    // The script names a technique that exists, so this is no failed lookup. The exception type
    // marks the script as unsupported, not as wrong.
    EXPECT_THROW(CreateMME(script), zv::NotImplementedException);

    EffectDescription offscreen;
    offscreen.variables = {{"owner", "CONTROLOBJECT", FloatDesc(), {{"name", "(OffscreenOwner)"}}}};
    // This name is refused at creation, whereas the name of an ordinary object is accepted even if
    // no such object exists yet.
    EXPECT_THROW(CreateMME(offscreen), zv::NotImplementedException);

    EffectDescription subset;
    subset.techniques = {{"T", {"P0"}, {{"Subset", "1,two"}}}};
    // EXPECT_THROW accepts derived types as well, so this pins that the entry two, which is no
    // number, makes creation fail, but not which exception reports it.
    EXPECT_THROW(CreateMME(subset), zv::Exception);

    EXPECT_EQ(mScene->GetShaders().GetCount(), before);
}

TEST_P(MMEShaderBuildTest, TechniquesAreChosenByPassMaterialAndSubset)
{
    // A flag annotation has three states: true, false and absent. A present flag must equal the
    // value asked for, while an absent one accepts either.
    const Annotation useTexture{"UseTexture", "true", ShaderVariableType::Bool};
    const Annotation noTexture{"UseTexture", "false", ShaderVariableType::Bool};
    EffectDescription effect;
    // The checks below address techniques by index, so the order matters. No pass is called
    // somewhere, so Any falls under Object, like Textured and Plain, which name no pass.
    effect.techniques = {
        {"Edge", {"P0"}, {{"MMDPass", "EDGE"}}},
        {"ZPlot", {"P0"}, {{"MMDPass", "zPlot"}}},
        {"Textured", {"P0"}, {useTexture, {"Subset", "1,3"}}},
        {"Plain", {"P0"}, {noTexture}},
        {"Any", {"P0"}, {{"MMDPass", "somewhere"}, {"UseToon", "true", ShaderVariableType::Bool}}},
    };
    auto shader = CreateMME(effect);
    const auto& techniques = shader->GetMMETechniques();
    ASSERT_EQ(techniques.GetCount(), 5);
    EXPECT_EQ(techniques[0]->GetMMDPass(), MMDPass::Edge);
    EXPECT_EQ(techniques[1]->GetMMDPass(), MMDPass::ZPlot);
    EXPECT_EQ(techniques[4]->GetMMDPass(), MMDPass::Object);
    EXPECT_TRUE(techniques[2]->GetUseTexture().hasValue);
    EXPECT_FALSE(techniques[3]->GetUseSphereMap().hasValue);

    // Keeps the third and fifth arguments at false and turns a null result into the text none, so
    // that hits and misses compare as strings.
    const auto find = [&shader](MMDPass pass, bool texture, bool toon, int subset) -> std::string {
        zv::MMEShaderTechnique* found = shader->FindTechnique(pass, texture, false, toon, false, subset);
        return found != nullptr ? found->GetShaderTechnique()->GetName().c_str() : "none";
    };
    EXPECT_EQ(find(MMDPass::Edge, true, false, 7), "Edge");
    EXPECT_EQ(find(MMDPass::ZPlot, false, false, 0), "ZPlot");
    // The annotation "1,3" answers the arguments 0 and 2: it counts from one, the argument from
    // zero.
    EXPECT_EQ(find(MMDPass::Object, true, false, 0), "Textured");
    EXPECT_EQ(find(MMDPass::Object, true, false, 2), "Textured");
    // Argument 1 is subset 2 in the annotation's count, which Textured does not list, and Plain
    // wants no texture. That leaves Any, which requires toon, so the same question without toon
    // finds nothing.
    EXPECT_EQ(find(MMDPass::Object, true, true, 1), "Any");
    EXPECT_EQ(find(MMDPass::Object, true, false, 1), "none");
    EXPECT_EQ(find(MMDPass::Object, false, false, 0), "Plain");
    EXPECT_EQ(find(MMDPass::Shadow, false, false, 0), "none");
}

TEST_P(MMEShaderBuildTest, ScriptsDefaultToEachPassDrawingTheGeometryOnce)
{
    EffectDescription effect;
    effect.variables = {{"count", "", Desc(ShaderVariableType::Int, 1, 1), {}, {}, {2.0f}}};
    // P1 of Default has a Script annotation of type Int. It is not taken as a script, so the pass
    // gets the default draw command just like P0, which has no annotation.
    effect.techniques = {
        {"Default", {"P0", "P1"}, {}, {{}, {{"Script", "7", ShaderVariableType::Int}}}},
        {"Scripted",
         {"P0", "P1"},
         {{"Script", "LoopByCount=count;Pass=P1;LoopEnd;Pass=P9;Pass=P0;"}},
         {{{"Script", "Clear=Depth;Draw=Buffer;"}}, {{"Script", "Pass=P1;"}}}},
    };
    zv::MMEShaderErrorInfo errors;
    // Creation succeeds in spite of the bad statements; they are dropped from the command lists
    // and collected in errors.
    auto shader = CreateMME(effect, &errors);
    const auto& techniques = shader->GetMMETechniques();
    ASSERT_EQ(techniques.GetCount(), 2);

    zv::MMEShaderTechnique* plain = techniques[0].Get();
    const auto& commands = plain->GetCommandList()->GetCommands();
    ASSERT_EQ(commands.GetCount(), 2);
    // The default list runs the passes in their order. Its command refers to the list of the pass,
    // and that list names the technique's list as its parent, which links the two levels in both
    // directions.
    for (int i = 0; i < 2; ++i) {
        zv::MMEShaderPass* pass = plain->GetPasses()[i].Get();
        EXPECT_EQ(commands[i].type, zv::ShaderScriptCommandType::Pass);
        EXPECT_EQ(commands[i].pass, pass->GetShaderPass());
        EXPECT_EQ(commands[i].list, pass->GetCommandList());
        EXPECT_EQ(pass->GetCommandList()->GetParentList(), plain->GetCommandList());
        EXPECT_EQ(pass->GetCommandList()->GetOwnerShader(), shader.Get());
        const auto& passCommands = pass->GetCommandList()->GetCommands();
        ASSERT_EQ(passCommands.GetCount(), 1);
        EXPECT_EQ(passCommands[0].type, zv::ShaderScriptCommandType::DrawGeometry);
        EXPECT_EQ(passCommands[0].pass, pass->GetShaderPass());
    }

    zv::MMEShaderTechnique* scripted = techniques[1].Get();
    const auto& script = scripted->GetCommandList()->GetCommands();
    // Five statements leave three commands. Pass=P9 is among those that add none, because the
    // technique has no pass of that name.
    ASSERT_EQ(script.GetCount(), 3);
    EXPECT_EQ(script[0].index, 2);
    const auto& p0 = scripted->GetPasses()[0]->GetCommandList()->GetCommands();
    ASSERT_EQ(p0.GetCount(), 2);
    EXPECT_EQ(p0[1].type, zv::ShaderScriptCommandType::DrawBuffer);
    // The draw command carries the pass that owns the script, although the text Draw=Buffer names
    // no pass.
    EXPECT_EQ(p0[1].pass, scripted->GetPasses()[0]->GetShaderPass());
    // P1 names itself: dropped, with the error.
    EXPECT_TRUE(scripted->GetPasses()[1]->GetCommandList()->GetCommands().IsEmpty());
    // The technique's own script is reported before the script of its pass. An unknown pass and a
    // pass that names itself share code 5, and the message holds the name asked for.
    ASSERT_EQ(errors.GetCount(), 2);
    EXPECT_EQ(errors.GetErrors()[0].code, 5);
    EXPECT_STREQ(errors.GetErrors()[0].message.c_str(), "P9");
    EXPECT_EQ(errors.GetErrors()[1].code, 5);
    EXPECT_STREQ(errors.GetErrors()[1].message.c_str(), "P1");
}

TEST_P(MMEShaderBuildTest, TheShaderIsListedWithItsManagerWhileItLives)
{
    const int before = mScene->GetShaders().GetCount();
    auto shader = CreateMME(EffectDescription());
    ASSERT_EQ(mScene->GetShaders().GetCount(), before + 1);
    EXPECT_EQ(mScene->GetShaders().GetLast(), shader.Get());
    // Drops the last reference. The manager's entry does not keep the shader alive, and the
    // shader's end removes the entry.
    shader = nullptr;
    EXPECT_EQ(mScene->GetShaders().GetCount(), before);
}

// Runs the TEST_P cases above twice, with the fixture parameter false and then true. The semantic
// lookup is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Modes, MMEShaderBuildTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
