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
    // An annotation of any type; bool and int values are read from text
    // ("true", "3").
    struct Annotation
    {
        std::string name;
        std::string text;
        zv::ShaderVariableType type = zv::ShaderVariableType::String;
    };
    struct Variable
    {
        std::string name;
        std::string semantic;
        zv::Driver::ShaderVariableTypeDesc type;
        // Text annotations: name and value.
        std::vector<std::pair<std::string, std::string>> annotations;
        std::vector<Annotation> typedAnnotations = {};
        // The value the effect starts with: one number for a bool, int or
        // float, four for a vector; empty for none.
        std::vector<float> initialValue = {};
    };
    struct Technique
    {
        std::string name;
        std::vector<std::string> passes;
        std::vector<Annotation> annotations = {};
        // By pass, in the order of passes; may be shorter.
        std::vector<std::vector<Annotation>> passAnnotations = {};
    };

    std::vector<Variable> variables;
    std::vector<Technique> techniques;
    // Not empty: the text does not compile, with this message.
    std::string compileError;
};

}  // namespace zvtest
