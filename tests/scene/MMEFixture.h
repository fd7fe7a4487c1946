/*
 * Lets tests create effects from descriptions: the recording device is told which description
 * belongs to a source text, and the shader is then created from that text. Small helpers describe
 * the variable types such effects use.
 */
#pragma once

#include "SceneFixture.h"

#include "Base/RefPtr.h"
#include "Graphics/Device/ShaderVariableTypeDesc.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderErrorInfo.h"

#include <string>

namespace zvtest {

inline zv::Driver::ShaderVariableTypeDesc Desc(zv::ShaderVariableType type, int rows = 1, int columns = 4,
                                               int elements = 0)
{
    zv::Driver::ShaderVariableTypeDesc desc;
    desc.Type = type;
    desc.Rows = rows;
    desc.Columns = columns;
    desc.Elements = elements;
    return desc;
}

inline zv::Driver::ShaderVariableTypeDesc FloatDesc() { return Desc(zv::ShaderVariableType::Float, 1, 1); }
inline zv::Driver::ShaderVariableTypeDesc MatrixDesc(int elements = 0)
{
    return Desc(zv::ShaderVariableType::Matrix, 4, 4, elements);
}
inline zv::Driver::ShaderVariableTypeDesc TextureDesc() { return Desc(zv::ShaderVariableType::DeviceTexture, 0, 0); }

// Effect shaders over the recording device: each description is compiled
// from a text of its own.
class MMETest : public SceneTest
{
protected:
    zv::RefPtr<zv::MMEShader> CreateMME(const EffectDescription& effect, zv::MMEShaderErrorInfo* errors = nullptr)
    {
        const std::string text = "mme effect " + std::to_string(++mEffectCount);
        // The device must know the text before Create is called with it. The counter keeps texts
        // apart, so "mme effect 2" cannot bring back the first effect's description.
        Device()->AddEffect(text, effect);
        return zv::MMEShader::Create(text.c_str(), static_cast<int32_t>(text.size()), errors, mScene.Get());
    }

    static zv::MMEShaderVariable* Record(zv::MMEShader* shader, const char* name)
    {
        for (zv::MMEShaderVariable* record : shader->GetMMEVariables()) {
            if (record->variable->GetName() == name) {
                return record;
            }
        }
        // This marks the test as failed but does not stop it, so a caller that uses the result
        // unchecked would dereference null.
        ADD_FAILURE() << "no variable " << name;
        return nullptr;
    }

    int mEffectCount = 0;
};

}  // namespace zvtest
