/*
 * Looks up a shader variable by walking the indexed list: the first match wins, a null name counts
 * as an empty one, and null means none was found.
 */
#include "Graphics/Device/IShader.h"

#include "Graphics/Device/IShaderVariable.h"

namespace zv {
namespace Driver {

IShaderVariable* IShader::GetVariableByName(const char* name)
{
    const char* wanted = name != nullptr ? name : "";
    const int count = GetVariableCount();
    for (int i = 0; i < count; ++i) {
        IShaderVariable* variable = GetVariable(i);
        if (variable != nullptr && variable->GetName() == wanted) {
            return variable;
        }
    }
    return nullptr;
}

}  // namespace Driver
}  // namespace zv
