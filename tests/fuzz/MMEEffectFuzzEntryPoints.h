#pragma once

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Device/OpenGL/GLEffectReader.h"
#include "Math/Quaternion.h"
#include "Math/Vector3.h"
#include "RecordingGraphicsEnvironment.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/MME/MMDPass.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderErrorInfo.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MME/MMEShaderVariable.h"
#include "Scene/MMESceneParams.h"
#include "Scene/MaterialInstance.h"
#include "Scene/MmdMaterial.h"
#include "Scene/SceneGraph.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNode.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The entry point of the MME analysis of a user's effect, shared by the
// libFuzzer target and the replay test of the scene program. The bytes are
// an effect text in the OpenGL form: the effect reader gives its parameter
// names, semantics and annotations, techniques and passes with theirs, and
// the uniforms its GLSL blocks declare stand for the variables a compiler
// reports. The recording device hands that effect to MMEShader::Create,
// whose builder classifies every variable and reads every technique's
// annotations and scripts; the shader then takes the scene, camera, node
// and subset values and is asked for techniques. Engine exceptions are the
// answers to a bad effect; anything else escapes and counts as a finding.
namespace zv::fuzz {

inline void CheckMME(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

// A graph without tree, camera or passes, that the scene objects are
// initialised with.
class FuzzSceneGraph : public SceneGraph
{
public:
    SceneNode* GetRootNode() override { return nullptr; }
    Camera* GetMainCamera() override { return nullptr; }
    Array<RenderingPass*>* GetRenderingPasses() override { return nullptr; }
};

class MMEEffectEnvironment
{
public:
    static constexpr const char* EffectKey = "fuzz effect";

    MMEEffectEnvironment()
    {
        SceneGraphManager::ConfigData config;
        config.graphicsManager = mGraphics.GetManager();
        config.fileManager = mGraphics.GetFileManager();
        mScene = NewObject<SceneGraphManager>(config);
        mGraph = NewObject<FuzzSceneGraph>();
        mGraph->CreateCore(mScene.Get());
        mCamera = NewObject<Camera>();
        mCamera->Initialize(mGraph.Get(), CameraProjection::Projection3D);
        mCamera->SetPosition(Vector3(0, 5, -20));
        mCamera->UpdateTransformHierarchy(nullptr, 0);
        mCamera->UpdateMatrices(SizeF(64, 48));
        mNode = NewObject<SceneNode>();
        mNode->Initialize(mGraph.Get());
        mNode->SetPosition(Vector3(1, 2, 3));
        mNode->SetRotation(Quaternion(Vector3(0.3f, 1, 0.2f), 0.7f));
        mNode->UpdateTransformHierarchy(nullptr, 0);
        for (int i = 0; i < 2; ++i) {
            auto light = NewObject<Light>();
            light->Initialize(mGraph.Get(), LightType());
            light->SetPosition(Vector3(static_cast<float>(i), 10, 0));
            light->UpdateTransformHierarchy(nullptr, 0);
            light->UpdateMatrices(SizeF(64, 48));
            mLights.push_back(light);
            mLightList.Add(light.Get());
        }
    }
    ~MMEEffectEnvironment()
    {
        mLightList.Clear();
        mLights.clear();
        mNode = nullptr;
        mCamera = nullptr;
        mGraph = nullptr;
        mScene = nullptr;
    }
    MMEEffectEnvironment(const MMEEffectEnvironment&) = delete;
    MMEEffectEnvironment& operator=(const MMEEffectEnvironment&) = delete;

    zvtest::RecordingGraphicsDevice* GetDevice() const { return mGraphics.GetDevice(); }
    SceneGraphManager* GetScene() const { return mScene.Get(); }
    Camera* GetCamera() const { return mCamera.Get(); }
    SceneNode* GetNode() const { return mNode.Get(); }
    Array<Light*>* GetLights() { return &mLightList; }

private:
    RecordingGraphicsEnvironment mGraphics;
    RefPtr<SceneGraphManager> mScene;
    RefPtr<SceneGraph> mGraph;
    RefPtr<Camera> mCamera;
    RefPtr<SceneNode> mNode;
    std::vector<RefPtr<Light>> mLights;
    Array<Light*> mLightList;
};

// The uniforms a GLSL block declares, as a compiler lists them: the type
// and name after each "uniform", with an array length when one follows.
struct DeclaredUniform
{
    std::string name;
    Driver::ShaderVariableTypeDesc type;
};

inline bool UniformType(const std::string& word, Driver::ShaderVariableTypeDesc* type)
{
    static const struct
    {
        const char* word;
        ShaderVariableType type;
        int rows;
        int columns;
    } Types[] = {
        {"bool", ShaderVariableType::Bool, 1, 1},          {"int", ShaderVariableType::Int, 1, 1},
        {"float", ShaderVariableType::Float, 1, 1},        {"vec2", ShaderVariableType::Vector, 1, 2},
        {"vec3", ShaderVariableType::Vector, 1, 3},        {"vec4", ShaderVariableType::Vector, 1, 4},
        {"mat3", ShaderVariableType::Matrix, 3, 3},        {"mat4", ShaderVariableType::Matrix, 4, 4},
        {"sampler2D", ShaderVariableType::DeviceTexture, 0, 0},
        {"samplerCube", ShaderVariableType::DeviceTexture, 0, 0},
    };
    for (const auto& entry : Types) {
        if (word == entry.word) {
            type->Type = entry.type;
            type->Rows = entry.rows;
            type->Columns = entry.columns;
            type->Elements = 0;
            return true;
        }
    }
    return false;
}

inline void ScanUniforms(const char* source, size_t length, std::vector<DeclaredUniform>& out)
{
    std::vector<std::string> words;
    for (size_t i = 0; i < length;) {
        const auto c = static_cast<unsigned char>(source[i]);
        if (std::isalnum(c) || c == '_') {
            size_t end = i;
            while (end < length && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_')) {
                ++end;
            }
            words.emplace_back(source + i, end - i);
            i = end;
        } else {
            if (c == '[' || c == ';') {
                words.emplace_back(1, static_cast<char>(c));
            }
            ++i;
        }
    }
    for (size_t i = 0; i + 2 < words.size(); ++i) {
        DeclaredUniform uniform;
        if (words[i] != "uniform" || !UniformType(words[i + 1], &uniform.type) || words[i + 2].empty() ||
            std::isdigit(static_cast<unsigned char>(words[i + 2][0])) || words[i + 2] == "[" || words[i + 2] == ";") {
            continue;
        }
        uniform.name = words[i + 2];
        if (i + 4 < words.size() && words[i + 3] == "[" && std::isdigit(static_cast<unsigned char>(words[i + 4][0]))) {
            uniform.type.Elements = words[i + 4].size() < 4 ? std::stoi(words[i + 4]) : 0;
        }
        bool known = false;
        for (const DeclaredUniform& seen : out) {
            known = known || seen.name == uniform.name;
        }
        if (!known) {
            out.push_back(uniform);
        }
    }
}

inline zvtest::EffectDescription::Annotation ToAnnotation(const Driver::GLEffectAnnotation& annotation)
{
    zvtest::EffectDescription::Annotation out;
    out.name = annotation.Name.c_str();
    const ShaderValue& value = annotation.Value;
    switch (value.GetType()) {
    case ShaderVariableType::Bool:
        out.type = ShaderVariableType::Bool;
        out.text = value.GetBool() ? "true" : "false";
        break;
    case ShaderVariableType::Int:
        out.type = ShaderVariableType::Int;
        out.text = std::to_string(value.GetInt());
        break;
    case ShaderVariableType::Float: {
        char digits[64];
        std::snprintf(digits, sizeof(digits), "%.9g", static_cast<double>(value.GetFloat()));
        // The recording device reads the text back with stof, which takes
        // no infinity or NaN out of range: those stay texts.
        out.type = std::string(digits).find_first_of("in") == std::string::npos ? ShaderVariableType::Float
                                                                                 : ShaderVariableType::String;
        out.text = digits;
        break;
    }
    case ShaderVariableType::String:
        out.type = ShaderVariableType::String;
        out.text = value.GetString() != nullptr ? value.GetString() : "";
        break;
    default:
        out.type = ShaderVariableType::String;
        break;
    }
    return out;
}

// What a compiler would make of the effect text, or false for a text the
// effect reader refuses.
inline bool DescribeEffect(const uint8_t* data, size_t size, zvtest::EffectDescription* out)
{
    Driver::GLEffectDescription read;
    try {
        read = Driver::GLEffectReader::Read(data, size, nullptr);
    } catch (const Exception&) {
        return false;
    }
    std::vector<DeclaredUniform> uniforms;
    for (const auto* entries : {&read.VertexEntries, &read.FragmentEntries}) {
        for (const Driver::GLEffectEntry& entry : *entries) {
            ScanUniforms(reinterpret_cast<const char*>(data) + entry.Offset, static_cast<size_t>(entry.Length), uniforms);
        }
    }
    for (const DeclaredUniform& uniform : uniforms) {
        zvtest::EffectDescription::Variable variable;
        variable.name = uniform.name;
        variable.type = uniform.type;
        for (const Driver::GLEffectParameter& parameter : read.Parameters) {
            if (uniform.name != parameter.Name.c_str()) {
                continue;
            }
            if (parameter.HasSemantic) {
                variable.semantic = parameter.Semantic.c_str();
            }
            for (const Driver::GLEffectAnnotation& annotation : parameter.Annotations) {
                variable.typedAnnotations.push_back(ToAnnotation(annotation));
            }
        }
        out->variables.push_back(variable);
    }
    for (const Driver::GLEffectTechnique& technique : read.Techniques) {
        zvtest::EffectDescription::Technique entry;
        entry.name = technique.Name.c_str();
        for (const Driver::GLEffectAnnotation& annotation : technique.Annotations) {
            entry.annotations.push_back(ToAnnotation(annotation));
        }
        for (const Driver::GLEffectPass& pass : technique.Passes) {
            entry.passes.emplace_back(pass.Name.c_str());
            entry.passAnnotations.emplace_back();
            for (const Driver::GLEffectAnnotation& annotation : pass.Annotations) {
                entry.passAnnotations.back().push_back(ToAnnotation(annotation));
            }
        }
        out->techniques.push_back(entry);
    }
    return true;
}

inline void FuzzMMEEffect(MMEEffectEnvironment& environment, const uint8_t* data, size_t size)
{
    zvtest::EffectDescription description;
    if (!DescribeEffect(data, size, &description)) {
        return;
    }
    // The device's log of driver calls would grow with every input, and so
    // would the objects it made: a present collects those the engine let
    // go, and nothing presents here.
    environment.GetDevice()->ClearCalls();
    environment.GetDevice()->GCDeviceResource();
    environment.GetDevice()->AddEffect(MMEEffectEnvironment::EffectKey, description);
    MMEShaderErrorInfo errors;
    RefPtr<MMEShader> shader;
    try {
        shader = MMEShader::Create(MMEEffectEnvironment::EffectKey, static_cast<int32_t>(std::string(MMEEffectEnvironment::EffectKey).size()),
                                   &errors, environment.GetScene());
    } catch (const NotImplementedException&) {
        // A STANDARDSGLOBAL Script annotation.
        return;
    } catch (const InvalidFormatException&) {
        // A Subset piece that is no number.
        return;
    } catch (const OverflowException&) {
        return;
    }
    CheckMME(shader != nullptr);

    // Every variable is classified once, in effect order, into a kind the
    // table has; light fields go only with light kinds.
    CheckMME(shader->GetMMEVariables().GetCount() == static_cast<int>(description.variables.size()));
    for (const MMEShaderVariable* record : shader->GetMMEVariables()) {
        CheckMME(record->kind >= 0 && record->kind <= 96);
        CheckMME(record->lightCount >= 0);
        CheckMME(!record->isLightArray || record->lightCount > 0);
    }
    for (const MMEShaderErrorInfo::Entry& entry : errors.GetErrors()) {
        CheckMME(entry.code >= 1 && entry.code <= 7);
    }

    MMESceneParams params;
    params.time = 1.5f;
    params.elapsedTime = 0.016f;
    params.mousePosition = Vector4(0.25f, -0.5f, 0, 0);
    shader->UpdateSceneParams(params, environment.GetScene());
    shader->UpdateCameraParams(environment.GetCamera(), 64, 48);
    shader->UpdateNodeParams(environment.GetNode(), environment.GetCamera(), environment.GetLights());
    shader->UpdateNodeParams(environment.GetNode(), environment.GetCamera(), nullptr);
    MmdMaterial material;
    material.SetOpacity(0.5f);
    detail::MaterialInstance instance;
    instance.Combine(&material, nullptr);
    shader->UpdateSubsetParams(instance);
    for (int pass = 0; pass <= 4; ++pass) {
        for (int flags = 0; flags < 16; flags += 5) {
            for (int32_t subset : {0, 3, 2147483647}) {
                shader->FindTechnique(static_cast<MMDPass>(pass), (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0,
                                      (flags & 8) != 0, subset);
            }
        }
    }
}

}  // namespace zv::fuzz
