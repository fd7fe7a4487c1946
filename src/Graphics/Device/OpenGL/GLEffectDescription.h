#pragma once

#include "Graphics/Device/ShaderVariableTypeDesc.h"
#include "Graphics/ShaderValue.h"
#include "Text/GenericString.h"

#include <vector>

namespace zv {
namespace Driver {

enum class GLEffectStage
{
    Vertex = 0,
    Fragment = 1,
};

// A GLSL block of the effect text, by byte range.
struct GLEffectEntry
{
    String Name;
    // From the start of the text, after a UTF-8 signature.
    int Offset = 0;
    int Length = 0;
};

// An annotation as the metadata gives it; Unknown types keep an empty name.
struct GLEffectAnnotation
{
    ShaderVariableTypeDesc Desc;
    String Name;
    ShaderValue Value;
};

struct GLEffectPass
{
    String Name;
    String VertexEntry;
    String FragmentEntry;
    std::vector<GLEffectAnnotation> Annotations;
};

struct GLEffectTechnique
{
    String Name;
    std::vector<GLEffectPass> Passes;
    std::vector<GLEffectAnnotation> Annotations;
};

// The metadata of one variable name, merged over every parameter object
// that names it: the last semantic given, every annotation in order.
struct GLEffectParameter
{
    String Name;
    String Semantic;
    bool HasSemantic = false;
    std::vector<GLEffectAnnotation> Annotations;
};

// What an effect text holds, apart from anything GL makes of it.
struct GLEffectDescription
{
    bool HasMetadata = false;
    std::vector<GLEffectEntry> VertexEntries;
    std::vector<GLEffectEntry> FragmentEntries;
    std::vector<GLEffectTechnique> Techniques;
    // In order of first mention.
    std::vector<GLEffectParameter> Parameters;
};

}  // namespace Driver
}  // namespace zv
