/*
 * Builds a compiled effect as raw 32-bit words, and produces the pixel shader byte code that such
 * an effect can carry. The static factories fill in Parameter records, and Build hands the
 * finished effect to a fresh Writer. The writer grows two streams in step: a data block with
 * names, typedefs and values, and a body that refers to them by byte offset. They are joined only
 * at the end, behind a two-word header. The shader functions look up D3DX entry points in the DLL
 * already loaded in the process, so it must be loaded before they are called, and failures surface
 * as std::runtime_error.
 */
#include "DX9EffectBinary.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace dx9test {

namespace {

constexpr uint32_t EffectTag = 0xFEFF0901;
// D3DX's index of the PixelShader pass state.
constexpr uint32_t PixelShaderState = 0x93;

// Copies the bit pattern instead of converting the number, so 1.0f becomes 0x3F800000 and not 1.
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

// Relies on the sampler types being consecutive in the D3DX enum, from the untyped sampler through
// 1D, 2D and 3D to cube.
bool IsSampler(D3DXPARAMETER_TYPE type)
{
    return type >= D3DXPT_SAMPLER && type <= D3DXPT_SAMPLERCUBE;
}

// Holds the state of one build. Data, strings and object ids accumulate and are not reset, so a
// writer serves a single Build call.
class Writer
{
public:
    // Offset 0 holds an empty name.
    Writer() : mData(1, 0u) {}

    uint32_t Name(const std::string& name)
    {
        // The size passed on includes the terminating NUL. An empty name adds nothing and shares
        // the zero word at offset 0.
        return name.empty() ? 0 : Blob(mData, name.c_str(), name.size() + 1);
    }

    uint32_t Typedef(const EffectBinary::Parameter& p)
    {
        // Both names go into the data block before the offset is taken. Written later, their bytes
        // would land inside the typedef, whose words must be contiguous.
        const uint32_t name = Name(p.name);
        const uint32_t semantic = Name(p.semantic);
        const uint32_t offset = Offset();
        mData.insert(mData.end(), {static_cast<uint32_t>(p.type), static_cast<uint32_t>(p.parameterClass), name,
                                   semantic, p.elements});
        // Vectors store columns before rows, while scalars and matrices store rows first. Objects
        // have no dimensions here, so their typedef ends after the element count.
        if (p.parameterClass == D3DXPC_VECTOR) {
            mData.insert(mData.end(), {p.columns, p.rows});
        } else if (p.parameterClass != D3DXPC_OBJECT) {
            mData.insert(mData.end(), {p.rows, p.columns});
        }
        return offset;
    }

    uint32_t Value(const EffectBinary::Parameter& p)
    {
        const uint32_t offset = Offset();
        // An element count of 0 means a plain, non-array parameter, which still needs one object
        // entry.
        const uint32_t count = p.elements > 0 ? p.elements : 1;
        if (p.parameterClass != D3DXPC_OBJECT) {
            // Words are copied as given, with no check against the typedef. The caller must supply
            // rows x columns words per element, such as 8 for a vector array of 2.
            mData.insert(mData.end(), p.value.begin(), p.value.end());
            return offset;
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (IsSampler(p.type)) {
                mData.push_back(0);  // no sampler states
                continue;
            }
            // Objects other than samplers store an id in the data block. For strings the text is
            // kept aside under the same id and written near the end of the body; a string array
            // repeats the text under a new id per element.
            const uint32_t id = mNextObject++;
            mData.push_back(id);
            if (p.type == D3DXPT_STRING) {
                mStrings.push_back({id, p.text});
            }
        }
        return offset;
    }

    // Appends a typedef offset and a value offset per annotation. The out stream must not be
    // mData, which Typedef and Value grow meanwhile.
    void Annotations(std::vector<uint32_t>& out, const std::vector<EffectBinary::Parameter>& annotations)
    {
        for (const EffectBinary::Parameter& a : annotations) {
            out.push_back(Typedef(a));
            out.push_back(Value(a));
        }
    }

    std::vector<uint8_t> Build(const EffectBinary& effect)
    {
        std::vector<uint32_t> body;
        // Parameter count, technique count, a zero, and a placeholder at index 3 that is filled in
        // once the ids have been handed out.
        body.insert(body.end(), {static_cast<uint32_t>(effect.parameters.size()),
                                 static_cast<uint32_t>(effect.techniques.size()), 0u, 0u});
        for (const EffectBinary::Parameter& p : effect.parameters) {
            // A braced list is evaluated left to right, so the typedef lands in the data block
            // before the value. Both calls grow mData and leave body alone, which keeps body.end()
            // valid.
            body.insert(body.end(), {Typedef(p), Value(p), 0u, static_cast<uint32_t>(p.annotations.size())});
            Annotations(body, p.annotations);
        }
        std::vector<Resource> resources;
        for (size_t t = 0; t < effect.techniques.size(); ++t) {
            const EffectBinary::Technique& technique = effect.techniques[t];
            body.insert(body.end(), {Name(technique.name), static_cast<uint32_t>(technique.annotations.size()),
                                     static_cast<uint32_t>(technique.passes.size())});
            Annotations(body, technique.annotations);
            for (size_t i = 0; i < technique.passes.size(); ++i) {
                const EffectBinary::Pass& pass = technique.passes[i];
                const bool shader = !pass.pixelShader.empty();
                // The last word is the number of states in the pass: 1 with a shader, 0 without.
                body.insert(body.end(), {Name(pass.name), static_cast<uint32_t>(pass.annotations.size()),
                                         shader ? 1u : 0u});
                Annotations(body, pass.annotations);
                if (shader) {
                    // The state is described by an unnamed object parameter, and Value gives it an
                    // object id. The byte code itself follows later as a resource, found by
                    // technique and pass index and not by that id.
                    EffectBinary::Parameter state;
                    state.type = D3DXPT_PIXELSHADER;
                    state.parameterClass = D3DXPC_OBJECT;
                    body.insert(body.end(), {PixelShaderState, 0u, Typedef(state), Value(state)});
                    resources.push_back({static_cast<uint32_t>(t), static_cast<uint32_t>(i), &pass.pixelShader});
                }
            }
        }
        // These counts are final only here, after parameters, annotations and passes have been
        // walked.
        body.insert(body.end(), {static_cast<uint32_t>(mStrings.size()), static_cast<uint32_t>(resources.size())});
        for (const StringObject& s : mStrings) {
            body.push_back(s.id);
            Blob(body, s.text.c_str(), s.text.size() + 1);
        }
        for (const Resource& r : resources) {
            // Technique, pass, element, state, usage 0 (shader code).
            body.insert(body.end(), {r.technique, r.pass, 0u, 0u, 0u});
            Blob(body, r.code->data(), r.code->size());
        }
        // Ids start at 1, so this is one more than the number handed out: three objects give 4.
        body[3] = mNextObject;

        // The second word is the byte size of the data block, and thus where the body starts.
        // Stored offsets count from the start of that block, 8 bytes into the result.
        std::vector<uint32_t> words = {EffectTag, Offset()};
        words.insert(words.end(), mData.begin(), mData.end());
        words.insert(words.end(), body.begin(), body.end());
        std::vector<uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }

private:
    struct StringObject
    {
        uint32_t id;
        std::string text;
    };
    struct Resource
    {
        uint32_t technique;
        uint32_t pass;
        // Points into the effect being built, which outlives the Build call.
        const std::vector<uint8_t>* code;
    };

    uint32_t Offset() const { return static_cast<uint32_t>(mData.size() * 4); }

    // A size word and the bytes, padded to whole words; the offset of the
    // size word within out.
    uint32_t Blob(std::vector<uint32_t>& out, const void* bytes, size_t size)
    {
        const uint32_t offset = static_cast<uint32_t>(out.size() * 4);
        out.push_back(static_cast<uint32_t>(size));
        // Rounds up to whole words: "Tint" with its NUL is 5 bytes, giving a size word of 5 and
        // two words of bytes, the last three bytes zero.
        std::vector<uint32_t> padded((size + 3) / 4, 0u);
        std::memcpy(padded.data(), bytes, size);
        out.insert(out.end(), padded.begin(), padded.end());
        return offset;
    }

    std::vector<uint32_t> mData;
    std::vector<StringObject> mStrings;
    uint32_t mNextObject = 1;
};

}  // namespace

std::vector<uint8_t> EffectBinary::Build() const
{
    return Writer().Build(*this);
}

EffectBinary::Parameter EffectBinary::Float(const std::string& name, std::vector<float> values, uint32_t elements)
{
    Parameter p;
    p.name = name;
    p.elements = elements;
    p.value = Words(values);
    return p;
}

// Expects four floats per element, since columns is fixed at 4.
EffectBinary::Parameter EffectBinary::Vector(const std::string& name, std::vector<float> values, uint32_t elements)
{
    Parameter p = Float(name, values, elements);
    p.parameterClass = D3DXPC_VECTOR;
    p.columns = 4;
    return p;
}

// Expects 16 floats in row order.
EffectBinary::Parameter EffectBinary::Matrix(const std::string& name, std::vector<float> values)
{
    Parameter p = Float(name, values);
    p.parameterClass = D3DXPC_MATRIX_ROWS;
    p.rows = 4;
    p.columns = 4;
    return p;
}

EffectBinary::Parameter EffectBinary::Bool(const std::string& name, bool value)
{
    Parameter p;
    p.type = D3DXPT_BOOL;
    p.name = name;
    p.value = {value ? 1u : 0u};
    return p;
}

EffectBinary::Parameter EffectBinary::Int(const std::string& name, int32_t value)
{
    Parameter p;
    p.type = D3DXPT_INT;
    p.name = name;
    p.value = {static_cast<uint32_t>(value)};
    return p;
}

EffectBinary::Parameter EffectBinary::String(const std::string& name, const std::string& text)
{
    Parameter p = Object(name, D3DXPT_STRING);
    p.text = text;
    return p;
}

EffectBinary::Parameter EffectBinary::Object(const std::string& name, D3DXPARAMETER_TYPE type)
{
    Parameter p;
    p.type = type;
    p.parameterClass = D3DXPC_OBJECT;
    p.name = name;
    // Overrides the defaults of 1, as objects have no numeric shape.
    p.rows = 0;
    p.columns = 0;
    return p;
}

namespace {

// Takes over both buffers and releases them, copying their contents first. Either may be null.
// Messages that come with a successful result are dropped.
std::vector<uint8_t> TakeCode(HRESULT result, ID3DXBuffer* code, ID3DXBuffer* messages, const char* what)
{
    std::string text = messages != nullptr ? static_cast<const char*>(messages->GetBufferPointer()) : "";
    if (messages != nullptr) {
        messages->Release();
    }
    std::vector<uint8_t> bytes;
    if (code != nullptr) {
        const uint8_t* start = static_cast<const uint8_t*>(code->GetBufferPointer());
        bytes.assign(start, start + code->GetBufferSize());
        code->Release();
    }
    // Empty code counts as failure too, so callers get at least one byte.
    if (FAILED(result) || bytes.empty()) {
        throw std::runtime_error(std::string(what) + " failed: " + text);
    }
    return bytes;
}

// Loaded by the device already.
HMODULE D3DXModule()
{
    // Does not add a reference to the module, so the handle must not be freed.
    HMODULE d3dx = GetModuleHandleA("d3dx9_43.dll");
    if (d3dx == nullptr) {
        throw std::runtime_error("d3dx9_43.dll is not loaded");
    }
    return d3dx;
}

template<typename Function>
Function D3DXEntry(HMODULE d3dx, const char* name)
{
    // Yields null when the export is missing, which callers must check. The step through a plain
    // function pointer type avoids compiler warnings about casting between unlike signatures.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(d3dx, name)));
}

}  // namespace

std::vector<uint8_t> AssembleShader(const char* source)
{
    using AssembleShaderFunction =
        HRESULT(WINAPI*)(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, DWORD, LPD3DXBUFFER*, LPD3DXBUFFER*);
    HMODULE d3dx = D3DXModule();
    auto assemble = D3DXEntry<AssembleShaderFunction>(d3dx, "D3DXAssembleShader");
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    // A missing entry point becomes E_NOTIMPL with both buffers null, so TakeCode reports it like
    // any other failure.
    const HRESULT result = assemble != nullptr ? assemble(source, static_cast<UINT>(std::strlen(source)), nullptr,
                                                          nullptr, 0, &code, &messages)
                                               : E_NOTIMPL;
    return TakeCode(result, code, messages, "D3DXAssembleShader");
}

std::vector<uint8_t> WithSamplerTable(const std::vector<uint8_t>& code, const char* name, int samplerRegister)
{
    // Offsets count from the table's header, right after the CTAB tag.
    constexpr uint32_t HeaderSize = sizeof(D3DXSHADER_CONSTANTTABLE);
    constexpr uint32_t InfoOffset = HeaderSize;
    constexpr uint32_t TypeOffset = InfoOffset + sizeof(D3DXSHADER_CONSTANTINFO);
    constexpr uint32_t NameOffset = TypeOffset + sizeof(D3DXSHADER_TYPEINFO);
    // Rounds the name plus its NUL up to a multiple of 4: 3 characters take 4 bytes, 4 characters
    // take 8.
    const uint32_t nameBytes = static_cast<uint32_t>((std::strlen(name) + 4) / 4 * 4);
    const uint32_t creatorOffset = NameOffset + nameBytes;
    const uint32_t targetOffset = creatorOffset + 4;
    const uint32_t tableBytes = targetOffset + 8;

    // The zero fill supplies the terminators and padding for the three strings copied in below
    // without their NULs.
    std::vector<uint8_t> table(tableBytes, 0);
    uint32_t version = 0;
    // The table repeats the shader's own version token, so code must hold at least 4 bytes.
    std::memcpy(&version, code.data(), 4);
    D3DXSHADER_CONSTANTTABLE header = {HeaderSize, creatorOffset, version, 1, InfoOffset, 0, targetOffset};
    D3DXSHADER_CONSTANTINFO info = {};
    info.Name = NameOffset;
    info.RegisterSet = D3DXRS_SAMPLER;
    info.RegisterIndex = static_cast<WORD>(samplerRegister);
    info.RegisterCount = 1;
    info.TypeInfo = TypeOffset;
    D3DXSHADER_TYPEINFO type = {};
    type.Class = D3DXPC_OBJECT;
    type.Type = D3DXPT_SAMPLER2D;
    type.Rows = 1;
    type.Columns = 1;
    type.Elements = 1;
    std::memcpy(table.data(), &header, sizeof(header));
    std::memcpy(table.data() + InfoOffset, &info, sizeof(info));
    std::memcpy(table.data() + TypeOffset, &type, sizeof(type));
    std::memcpy(table.data() + NameOffset, name, std::strlen(name));
    std::memcpy(table.data() + creatorOffset, "zv", 2);
    std::memcpy(table.data() + targetOffset, "ps_2_0", 6);

    // A comment token right after the version token: its length in words
    // counts the tag.
    const uint32_t comment = 0xFFFEu | ((1u + tableBytes / 4u) << 16);
    std::vector<uint8_t> out(code.begin(), code.begin() + 4);
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&comment), reinterpret_cast<const uint8_t*>(&comment) + 4);
    out.insert(out.end(), {'C', 'T', 'A', 'B'});
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), code.begin() + 4, code.end());
    return out;
}

std::vector<uint8_t> CompileShader(const char* source, const char* profile)
{
    using CompileShaderFunction = HRESULT(WINAPI*)(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, LPCSTR, LPCSTR,
                                                   DWORD, LPD3DXBUFFER*, LPD3DXBUFFER*, LPD3DXCONSTANTTABLE*);
    HMODULE d3dx = D3DXModule();
    auto compile = D3DXEntry<CompileShaderFunction>(d3dx, "D3DXCompileShader");
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    // The entry function in the source must be called main. No macros, include handler or flags
    // are passed, and the constant table is not requested separately.
    const HRESULT result = compile != nullptr ? compile(source, static_cast<UINT>(std::strlen(source)), nullptr,
                                                        nullptr, "main", profile, 0, &code, &messages, nullptr)
                                              : E_NOTIMPL;
    return TakeCode(result, code, messages, "D3DXCompileShader");
}

}  // namespace dx9test
