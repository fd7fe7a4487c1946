/*
 * Builds the variables, techniques and passes of an effect from its description, all in the
 * constructor. The order in the description becomes the index order of the getters. Number and
 * bool values are written through qualified ShaderVariableBase setters, which bypass the recording
 * overrides, so start values and annotations do not show up in the log as ShaderVariable calls.
 */
#include "RecordingShader.h"

#include "Math/Vector4.h"

#include <string>

namespace zvtest {

namespace {

zv::RefPtr<RecordingShaderVariable> MakeAnnotation(zv::Driver::NullGraphicsDevice* device,
                                                   const EffectDescription::Annotation& entry)
{
    auto annotation = zv::NewObject<RecordingShaderVariable>(device);
    zv::Driver::ShaderVariableTypeDesc type;
    type.Type = entry.type;
    annotation->Initialize(type, entry.name.c_str(), "");
    switch (entry.type) {
    case zv::ShaderVariableType::Bool:
        // Only the exact text "true" gives true; "True" and "1" give false.
        annotation->ShaderVariableBase::SetBool(entry.text == "true");
        break;
    case zv::ShaderVariableType::Int:
        // std::stoi throws when the text does not start with a number, which ends the building of
        // the effect. It ignores what follows the digits, so "3px" gives 3.
        annotation->ShaderVariableBase::SetInt(std::stoi(entry.text));
        break;
    case zv::ShaderVariableType::Float:
        annotation->ShaderVariableBase::SetFloat(std::stof(entry.text));
        break;
    default:
        // Every other type keeps its value as text, whatever the type says.
        annotation->SetString(entry.text.c_str());
        break;
    }
    return annotation;
}

void SetInitialValue(RecordingShaderVariable* variable, const EffectDescription::Variable& entry)
{
    const std::vector<float>& v = entry.initialValue;
    // Without a start value the variable stays as Initialize left it.
    if (v.empty()) {
        return;
    }
    switch (entry.type.Type) {
    case zv::ShaderVariableType::Bool:
        variable->ShaderVariableBase::SetBool(v[0] != 0.0f);
        break;
    case zv::ShaderVariableType::Int:
        // The cast cuts off the fraction: 2.9 becomes 2 and -2.9 becomes -2.
        variable->ShaderVariableBase::SetInt(static_cast<int>(v[0]));
        break;
    case zv::ShaderVariableType::Float:
        variable->ShaderVariableBase::SetFloat(v[0]);
        break;
    case zv::ShaderVariableType::Vector:
        // Missing components become zero, so {1, 2} gives (1, 2, 0, 0); numbers after the fourth
        // are ignored.
        variable->ShaderVariableBase::SetVector(
            zv::Vector4(v[0], v.size() > 1 ? v[1] : 0.0f, v.size() > 2 ? v[2] : 0.0f, v.size() > 3 ? v[3] : 0.0f));
        break;
    // Other types take no start value, even when the list has numbers.
    default:
        break;
    }
}

}  // namespace

RecordingShader::RecordingShader(zv::Driver::NullGraphicsDevice* device, const EffectDescription& description)
{
    for (const EffectDescription::Variable& entry : description.variables) {
        auto variable = zv::NewObject<RecordingShaderVariable>(device);
        variable->Initialize(entry.type, entry.name.c_str(), entry.semantic.c_str());
        // Text annotations are added before the typed ones, so with two of them the first typed
        // annotation has index 2.
        for (const auto& annotation : entry.annotations) {
            auto text = zv::NewObject<RecordingShaderVariable>(device);
            zv::Driver::ShaderVariableTypeDesc type;
            type.Type = zv::ShaderVariableType::String;
            text->Initialize(type, annotation.first.c_str(), "");
            text->SetString(annotation.second.c_str());
            variable->AddAnnotation(text);
        }
        for (const auto& annotation : entry.typedAnnotations) {
            variable->AddAnnotation(MakeAnnotation(device, annotation));
        }
        SetInitialValue(variable.Get(), entry);
        mVariables.Add(variable);
    }
    for (const EffectDescription::Technique& entry : description.techniques) {
        auto technique = zv::NewObject<RecordingShaderTechnique>(entry.name);
        for (size_t i = 0; i < entry.passes.size(); ++i) {
            auto pass = zv::NewObject<RecordingShaderPass>(device, entry.passes[i]);
            // With three passes and one list of annotations, only the first pass gets any; lists
            // beyond the last pass are ignored.
            if (i < entry.passAnnotations.size()) {
                for (const auto& annotation : entry.passAnnotations[i]) {
                    pass->AddAnnotation(MakeAnnotation(device, annotation));
                }
            }
            technique->AddPass(pass);
        }
        for (const auto& annotation : entry.annotations) {
            technique->AddAnnotation(MakeAnnotation(device, annotation));
        }
        mTechniques.Add(technique);
    }
}

}  // namespace zvtest
