#pragma once

#include <cstdint>

namespace zv {

class MMEShader;
class MMEShaderErrorInfo;
class SceneGraphManager;
class ShaderVariable;
struct MMEShaderVariable;

// Turns a freshly compiled effect into an MME effect: a record with its
// kind for every variable, and a technique object for every technique.
class MMEShaderBuilder
{
public:
    // A STANDARDSGLOBAL Script annotation is a zv::NotImplementedException;
    // what was built before stays with the shader.
    static MMEShader* Build(SceneGraphManager* manager, MMEShader* shader, MMEShaderErrorInfo* errors);
};

// Fills the record's kind, names and light fields. The script values are
// written only for STANDARDSGLOBAL, which also raises for a Script
// annotation.
void ClassifyMMEVariable(ShaderVariable* variable, MMEShaderVariable* record, int32_t* scriptOutput,
                         int32_t* scriptClass, int32_t* scriptOrder, bool* isControlObject);

// The first annotation of that name, in any letter case, or null.
ShaderVariable* FindVariableAnnotation(ShaderVariable* variable, const char* name);

}  // namespace zv
