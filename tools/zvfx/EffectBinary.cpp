/*
 * Serialises an EffectBinary into the word layout of a compiled effect and offers helpers that
 * fill in common parameters and states. Build hands the effect to a Writer, which walks it once
 * and fills two buffers: a data area for names, type descriptions and values, and a body that
 * refers to them by byte offset. Strings, shader code and references are collected on the way and
 * written at the end of the body. The output is the tag, the size of the data area, the data area
 * and the body.
 */
#include "EffectBinary.h"

#include <algorithm>
#include <cstring>

namespace zvfx {

namespace {

constexpr uint32_t EffectTag = 0xFEFF0901;
// Resources name where their state sits: a pass's (technique, pass) or a
// sampler parameter's (no technique, parameter index, no element).
constexpr uint32_t NoIndex = 0xFFFFFFFF;
// What a resource holds: shader code, or the name of a parameter that
// the state takes its value from.
constexpr uint32_t UsageCode = 0;
constexpr uint32_t UsageReference = 1;

// Copies the bits and does not convert the number: 1.0 becomes 0x3F800000.
uint32_t Word(float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    return word;
}

std::vector<uint32_t> Words(const std::vector<float>& values)
{
    std::vector<uint32_t> words;
    for (float value : values) {
        words.push_back(Word(value));
    }
    return words;
}

// Relies on the sampler types being consecutive values, 10 to 14.
bool IsSampler(uint32_t type)
{
    return type >= ParameterType::Sampler && type <= ParameterType::SamplerCube;
}

// Serves a single Build call: the data area, the collected objects and the id counter are not
// reset.
class Writer
{
public:
    // Offset 0 holds an empty name.
    Writer() : mData(1, 0u) {}

    std::vector<uint8_t> Build(const EffectBinary& effect)
    {
        std::vector<uint32_t> body;
        body.insert(body.end(), {static_cast<uint32_t>(effect.parameters.size()),
                                 static_cast<uint32_t>(effect.techniques.size()), 0u, 0u});
        for (size_t i = 0; i < effect.parameters.size(); ++i) {
            const EffectBinary::Parameter& p = effect.parameters[i];
            // The elements of a braced list are evaluated from left to right, so the type
            // description enters the data area before the value. The index is noted because a
            // sampler's states need it to say where they belong.
            body.insert(body.end(), {Typedef(p), Value(p, {NoIndex, static_cast<uint32_t>(i), NoIndex}), 0u,
                                     static_cast<uint32_t>(p.annotations.size())});
            Annotations(body, p.annotations);
        }
        for (size_t t = 0; t < effect.techniques.size(); ++t) {
            const EffectBinary::Technique& technique = effect.techniques[t];
            body.insert(body.end(), {Name(technique.name), static_cast<uint32_t>(technique.annotations.size()),
                                     static_cast<uint32_t>(technique.passes.size())});
            Annotations(body, technique.annotations);
            for (size_t i = 0; i < technique.passes.size(); ++i) {
                const EffectBinary::Pass& pass = technique.passes[i];
                body.insert(body.end(), {Name(pass.name), static_cast<uint32_t>(pass.annotations.size()),
                                         static_cast<uint32_t>(pass.states.size())});
                Annotations(body, pass.annotations);
                States(body, pass.states, {static_cast<uint32_t>(t), static_cast<uint32_t>(i), 0u});
            }
        }
        // These counts are right only after the loops above, which fill both lists through Value
        // and States.
        body.insert(body.end(), {static_cast<uint32_t>(mStrings.size()), static_cast<uint32_t>(mResources.size())});
        for (const StringObject& s : mStrings) {
            body.push_back(s.id);
            // The stored size includes the terminating zero, unlike that of shader code below.
            Blob(body, s.text.c_str(), s.text.size() + 1);
        }
        for (const Resource& r : mResources) {
            body.insert(body.end(), {r.where.technique, r.where.index, r.where.element, r.state, r.usage});
            if (r.usage == UsageCode) {
                Blob(body, r.source->shader.data(), r.source->shader.size());
            } else {
                Blob(body, r.source->reference.c_str(), r.source->reference.size() + 1);
            }
        }
        // Fills the place held by a zero at the start. Ids begin at 1, so after two objects this
        // is 3, one more than the highest id in use.
        body[3] = mNextObject;

        // Offsets count from the start of the data area, which is 8 bytes into the result. The
        // second word is the size of that area and so leads a reader to the body.
        std::vector<uint32_t> words = {EffectTag, Offset()};
        words.insert(words.end(), mData.begin(), mData.end());
        words.insert(words.end(), body.begin(), body.end());
        std::vector<uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }

private:
    struct Where
    {
        uint32_t technique;
        uint32_t index;
        uint32_t element;
    };
    struct StringObject
    {
        uint32_t id;
        std::string text;
    };
    struct Resource
    {
        Where where;
        // The position of the state within its pass or sampler.
        uint32_t state;
        uint32_t usage;
        // Points into the effect being built and is not owned, so the effect must stay unchanged
        // until Build has written the resources.
        const EffectBinary::State* source;
    };

    // Empty names share the zero word at offset 0 instead of taking up a blob each.
    uint32_t Name(const std::string& name) { return name.empty() ? 0 : Blob(mData, name.c_str(), name.size() + 1); }

    uint32_t Typedef(const EffectBinary::Parameter& p)
    {
        const uint32_t name = Name(p.name);
        const uint32_t semantic = Name(p.semantic);
        // Taken only after both names are stored, because they go into the same data area and
        // would otherwise sit where the description is expected.
        const uint32_t offset = Offset();
        mData.insert(mData.end(), {p.type, p.parameterClass, name, semantic, p.elements});
        // Vectors store columns before rows, the other numeric classes rows before columns, and
        // objects store no shape at all.
        if (p.parameterClass == ParameterClass::Vector) {
            mData.insert(mData.end(), {p.columns, p.rows});
        } else if (p.parameterClass != ParameterClass::Object) {
            mData.insert(mData.end(), {p.rows, p.columns});
        }
        return offset;
    }

    // The value's offset; a sampler's states become resources at where.
    uint32_t Value(const EffectBinary::Parameter& p, Where where)
    {
        if (p.parameterClass != ParameterClass::Object) {
            const uint32_t offset = Offset();
            mData.insert(mData.end(), p.value.begin(), p.value.end());
            return offset;
        }
        if (IsSampler(p.type)) {
            // The states are gathered in a separate list because States itself appends
            // descriptions and values to the data area. Written there directly, the records would
            // be torn apart by them. The offset is therefore taken last.
            std::vector<uint32_t> states = {static_cast<uint32_t>(p.samplerStates.size())};
            States(states, p.samplerStates, where);
            const uint32_t offset = Offset();
            mData.insert(mData.end(), states.begin(), states.end());
            return offset;
        }
        const uint32_t offset = Offset();
        // Zero elements means the parameter is no array, and it still takes one object id.
        const uint32_t count = p.elements > 0 ? p.elements : 1;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t id = mNextObject++;
            mData.push_back(id);
            // Only strings have their content listed by id; other objects put just their ids into
            // the data area.
            if (p.type == ParameterType::String) {
                mStrings.push_back({id, p.text});
            }
        }
        return offset;
    }

    // The states; those with code or a reference become resources at
    // where.
    void States(std::vector<uint32_t>& out, const std::vector<EffectBinary::State>& states, Where where)
    {
        for (size_t i = 0; i < states.size(); ++i) {
            const EffectBinary::State& state = states[i];
            // Each state is four words: operation, index, and the offsets of its type description
            // and its value.
            out.insert(out.end(), {state.operation, state.index, Typedef(state.value), Value(state.value, where)});
            // Shader code takes precedence over a reference. A state with neither is complete with
            // the value written above.
            if (!state.shader.empty()) {
                mResources.push_back({where, static_cast<uint32_t>(i), UsageCode, &state});
            } else if (!state.reference.empty()) {
                mResources.push_back({where, static_cast<uint32_t>(i), UsageReference, &state});
            }
        }
    }

    void Annotations(std::vector<uint32_t>& out, const std::vector<EffectBinary::Parameter>& annotations)
    {
        for (const EffectBinary::Parameter& a : annotations) {
            out.push_back(Typedef(a));
            // The position given here has no effect for numbers and strings, as Value uses it only
            // for samplers.
            out.push_back(Value(a, {NoIndex, 0, NoIndex}));
        }
    }

    uint32_t Offset() const { return static_cast<uint32_t>(mData.size() * 4); }

    // A size word and the bytes, padded to whole words; the offset of the
    // size word within out.
    static uint32_t Blob(std::vector<uint32_t>& out, const void* bytes, size_t size)
    {
        const uint32_t offset = static_cast<uint32_t>(out.size() * 4);
        // The size before padding: 5 bytes are stored as the word 5 followed by two words of data.
        // An empty blob is the size word alone.
        out.push_back(static_cast<uint32_t>(size));
        std::vector<uint32_t> padded(size / 4 + (size % 4 != 0 ? 1 : 0), 0u);
        if (size > 0) {
            std::memcpy(padded.data(), bytes, std::min(size, padded.size() * 4));
        }
        out.insert(out.end(), padded.begin(), padded.end());
        return offset;
    }

    std::vector<uint32_t> mData;
    std::vector<StringObject> mStrings;
    std::vector<Resource> mResources;
    // Counts up across parameters, annotations and states, so an id is unique within the effect.
    uint32_t mNextObject = 1;
};

}  // namespace

std::vector<uint8_t> EffectBinary::Build() const
{
    return Writer().Build(*this);
}

// The values are written as given, so the caller passes one per element, or a single one when
// elements is 0.
EffectBinary::Parameter EffectBinary::Float(const std::string& name, std::vector<float> values, uint32_t elements)
{
    Parameter p;
    p.name = name;
    p.elements = elements;
    p.value = Words(values);
    return p;
}

// Takes four values per element.
EffectBinary::Parameter EffectBinary::Vector(const std::string& name, std::vector<float> values, uint32_t elements)
{
    Parameter p = Float(name, values, elements);
    p.parameterClass = ParameterClass::Vector;
    p.columns = 4;
    return p;
}

// Takes 16 values, row after row.
EffectBinary::Parameter EffectBinary::Matrix(const std::string& name, std::vector<float> values)
{
    Parameter p = Float(name, values);
    p.parameterClass = ParameterClass::MatrixRows;
    p.rows = 4;
    p.columns = 4;
    return p;
}

EffectBinary::Parameter EffectBinary::Bool(const std::string& name, bool value)
{
    Parameter p;
    p.type = ParameterType::Bool;
    p.name = name;
    p.value = {value ? 1u : 0u};
    return p;
}

EffectBinary::Parameter EffectBinary::Int(const std::string& name, int32_t value)
{
    Parameter p;
    p.type = ParameterType::Int;
    p.name = name;
    // Negative numbers keep their two's complement bits: -1 becomes 0xFFFFFFFF.
    p.value = {static_cast<uint32_t>(value)};
    return p;
}

EffectBinary::Parameter EffectBinary::String(const std::string& name, const std::string& text)
{
    Parameter p = Object(name, ParameterType::String);
    p.text = text;
    return p;
}

EffectBinary::Parameter EffectBinary::Object(const std::string& name, uint32_t type)
{
    Parameter p;
    p.type = type;
    p.parameterClass = ParameterClass::Object;
    p.name = name;
    // Zero, unlike the defaults of 1, since an object has no numeric shape.
    p.rows = 0;
    p.columns = 0;
    return p;
}

// The Writer records a shader resource only when the code is not empty, so a caller that passes
// empty code must fill in shader before Build.
EffectBinary::State EffectBinary::VertexShader(std::vector<uint8_t> code)
{
    State state;
    state.operation = StateOperation::VertexShader;
    state.value = Object("", ParameterType::VertexShader);
    state.shader = std::move(code);
    return state;
}

EffectBinary::State EffectBinary::PixelShader(std::vector<uint8_t> code)
{
    State state;
    state.operation = StateOperation::PixelShader;
    state.value = Object("", ParameterType::PixelShader);
    state.shader = std::move(code);
    return state;
}

}  // namespace zvfx
