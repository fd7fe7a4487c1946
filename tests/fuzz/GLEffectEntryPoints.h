#pragma once

#include "Base/Exception.h"
#include "Device/OpenGL/GLEffectReader.h"
#include "Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The effect-text reader's entry point, shared by the libFuzzer target and
// by the replay test that runs in every build. Engine exceptions are the
// reader's answer to bad input; anything else escapes and counts as a
// finding. Every block handed out must lie inside the text, and a second
// reading must describe the text exactly as the first did.
namespace zv::fuzz {

inline void GLEffectCheck(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

// Appends what a description holds. Only appends: with room reserved in
// out it allocates nothing.
inline void DescribeGLEffect(const Driver::GLEffectDescription& description, std::string& out)
{
    const auto text = [&out](const String& value) {
        out.append(value.c_str(), static_cast<size_t>(value.GetLength()));
        out.push_back('|');
    };
    const auto number = [&out](double value) {
        char digits[32];
        const int length = std::snprintf(digits, sizeof(digits), "%g|", value);
        out.append(digits, static_cast<size_t>(length));
    };
    const auto annotations = [&](const std::vector<Driver::GLEffectAnnotation>& list) {
        for (const Driver::GLEffectAnnotation& a : list) {
            number(static_cast<double>(a.Desc.Type));
            number(a.Desc.Columns);
            text(a.Name);
            const ShaderValue& value = a.Value;
            switch (value.GetType()) {
            case ShaderVariableType::Bool:
                number(value.GetBool() ? 1 : 0);
                break;
            case ShaderVariableType::Int:
                number(value.GetInt());
                break;
            case ShaderVariableType::Float:
                number(value.GetFloat());
                break;
            case ShaderVariableType::Vector:
                number(value.GetVector().X);
                number(value.GetVector().Y);
                number(value.GetVector().Z);
                number(value.GetVector().W);
                break;
            case ShaderVariableType::String:
                out.append(value.GetString());
                out.push_back('|');
                break;
            default:
                break;
            }
        }
        out.push_back(';');
    };
    out.append(description.HasMetadata ? "metadata;" : "plain;");
    for (const auto* entries : {&description.VertexEntries, &description.FragmentEntries}) {
        for (const Driver::GLEffectEntry& entry : *entries) {
            text(entry.Name);
            number(entry.Offset);
            number(entry.Length);
        }
        out.push_back(';');
    }
    for (const Driver::GLEffectTechnique& technique : description.Techniques) {
        text(technique.Name);
        for (const Driver::GLEffectPass& pass : technique.Passes) {
            text(pass.Name);
            text(pass.VertexEntry);
            text(pass.FragmentEntry);
            annotations(pass.Annotations);
        }
        annotations(technique.Annotations);
    }
    for (const Driver::GLEffectParameter& parameter : description.Parameters) {
        text(parameter.Name);
        if (parameter.HasSemantic) {
            text(parameter.Semantic);
        }
        annotations(parameter.Annotations);
    }
}

// Reads every byte of each block handed out, so that the sanitizers see a
// block that leaves the text.
class GLEffectTouchingBuilder : public Driver::GLEffectReader::IBuilder
{
public:
    GLEffectTouchingBuilder(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    void OnEntry(Driver::GLEffectStage, const Driver::GLEffectEntry& entry, const char* source) override
    {
        GLEffectCheck(entry.Offset >= 0 && entry.Length >= 0);
        const auto* begin = reinterpret_cast<const uint8_t*>(source);
        GLEffectCheck(begin >= mData && begin + entry.Length <= mData + mSize);
        for (int i = 0; i < entry.Length; ++i) {
            sum = sum * 31 + begin[i];
        }
    }
    void OnPass(int techniqueIndex, const Driver::GLEffectPass& pass) override
    {
        GLEffectCheck(techniqueIndex >= 0);
        sum = sum * 31 + static_cast<unsigned>(pass.Name.GetLength());
    }

    unsigned sum = 0;

private:
    const uint8_t* mData;
    size_t mSize;
};

// Returns the description's text, or "refused" for an engine exception.
inline std::string FuzzGLEffectReader(const uint8_t* data, size_t size)
{
    std::string first;
    std::string second;
    try {
        GLEffectTouchingBuilder builder(data, size);
        DescribeGLEffect(Driver::GLEffectReader::Read(data, size, &builder), first);
    } catch (const Exception&) {
        first = "refused";
    }
    try {
        DescribeGLEffect(Driver::GLEffectReader::Read(data, size, nullptr), second);
    } catch (const Exception&) {
        second = "refused";
    }
    GLEffectCheck(first == second);
    return first;
}

}  // namespace zv::fuzz
