#include "RecordingShader.h"

namespace zvtest {

RecordingShader::RecordingShader(zv::Driver::NullGraphicsDevice* device, const EffectDescription& description)
{
    for (const EffectDescription::Variable& entry : description.variables) {
        auto variable = zv::NewObject<RecordingShaderVariable>(device);
        variable->Initialize(entry.type, entry.name.c_str(), entry.semantic.c_str());
        for (const auto& annotation : entry.annotations) {
            auto text = zv::NewObject<RecordingShaderVariable>(device);
            zv::Driver::ShaderVariableTypeDesc type;
            type.Type = zv::ShaderVariableType::String;
            text->Initialize(type, annotation.first.c_str(), "");
            text->SetString(annotation.second.c_str());
            variable->AddAnnotation(text);
        }
        mVariables.Add(variable);
    }
    for (const EffectDescription::Technique& entry : description.techniques) {
        auto technique = zv::NewObject<RecordingShaderTechnique>(entry.name);
        for (const std::string& pass : entry.passes) {
            technique->AddPass(zv::NewObject<RecordingShaderPass>(device, pass));
        }
        mTechniques.Add(technique);
    }
}

}  // namespace zvtest
