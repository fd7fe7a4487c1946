#pragma once

#include "Graphics/Device/ShaderVariableTypeDesc.h"

#include <string>
#include <utility>
#include <vector>

namespace zvtest {

// What the recording device builds for one effect text: a table instead
// of a compiler.
struct EffectDescription
{
    struct Variable
    {
        std::string name;
        std::string semantic;
        zv::Driver::ShaderVariableTypeDesc type;
        // Text annotations: name and value.
        std::vector<std::pair<std::string, std::string>> annotations;
    };
    struct Technique
    {
        std::string name;
        std::vector<std::string> passes;
    };

    std::vector<Variable> variables;
    std::vector<Technique> techniques;
    // Not empty: the text does not compile, with this message.
    std::string compileError;
};

}  // namespace zvtest
