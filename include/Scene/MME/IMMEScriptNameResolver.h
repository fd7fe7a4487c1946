#pragma once

#include "Graphics/ShaderValue.h"
#include "Graphics/ShaderVariableType.h"
#include "Text/GenericString.h"

namespace zv {

class ShaderPass;
class ShaderScriptCommandList;
class ShaderVariable;

// How a script's names reach the effect: its variables by exact name and
// its technique's passes by name. The technique answers for a compiled
// effect; tests and fuzzers answer from a table.
class IMMEScriptNameResolver
{
public:
    struct Variable
    {
        // May be null when no compiled effect stands behind the name.
        ShaderVariable* variable = nullptr;
        ShaderVariableType type = ShaderVariableType::Unknown;
        // The value at this moment.
        const ShaderValue* value = nullptr;
    };
    struct Pass
    {
        ShaderPass* pass = nullptr;
        ShaderScriptCommandList* list = nullptr;
    };

    virtual ~IMMEScriptNameResolver() = default;

    virtual bool FindScriptVariable(const String& name, Variable* variable) = 0;
    virtual bool FindScriptPass(const String& name, Pass* pass) = 0;
};

}  // namespace zv
