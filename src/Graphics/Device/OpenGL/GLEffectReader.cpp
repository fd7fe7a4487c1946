/*
 * Turns an effect text into a GLEffectDescription and tells an optional builder about entries and
 * passes on the way. A text that starts with the metadata header is read from its JSON block,
 * whose main members must come in a fixed order; other text is taken as a single "Main" technique
 * with one pass. Both forms cut the GLSL blocks out through AddEntry, and record entries before
 * the passes that name them. The JSON methods share one reader, so each must leave it right after
 * the last token of what it read.
 */
#include "Device/OpenGL/GLEffectReader.h"

#include "Base/Exception.h"
#include "Json/JsonReader2.h"
#include "Math/Vector4.h"
#include "Text/StringTraits.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace zv {
namespace Driver {

namespace {

constexpr std::string_view MetadataHeader = "#ifdef ZV_FXC_METADATA";
constexpr std::string_view EndifMark = "#endif";
constexpr std::string_view Utf8Signature = "\xEF\xBB\xBF";
const char* const MainEntryName = "Main";

// Indexed by GLEffectStage, so the order must follow its values: Vertex 0, Fragment 1. The entry
// name is appended to make the full header.
const char* const EntryHeaders[] = {
    "#ifdef ZV_GLSL_VERTEX_",
    "#ifdef ZV_GLSL_FRAGMENT_",
};

float ReadCNumber(const String& text)
{
    // Text that is no number reads as 0.
    return static_cast<float>(StringTraits::ToDouble(text.c_str(), text.GetLength(), nullptr, nullptr));
}

// "1,2" gives (1, 2, 0, 0): pieces past the fourth are ignored, missing ones
// are 0.
Vector4 ReadVector(const String& text)
{
    float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int start = 0;
    // Takes the piece from start to the next comma, or to the end of the text when none is left.
    // For "1,2" the first comma is at 1, so the first piece is "1" and start becomes 2; the second
    // search finds none, the piece is "2" and the loop ends.
    for (int i = 0; i < 4; ++i) {
        const int comma = text.IndexOf(',', start);
        const int end = comma < 0 ? text.GetLength() : comma;
        components[i] = ReadCNumber(text.SubString(start, end - start));
        if (comma < 0) {
            break;
        }
        start = comma + 1;
    }
    return Vector4(components[0], components[1], components[2], components[3]);
}

// Reads one text once, since Read moves the description out. mText is a view of the caller's
// bytes, which must outlive the reader.
class EffectTextReader
{
public:
    EffectTextReader(std::string_view text, GLEffectReader::IBuilder* builder) : mText(text), mBuilder(builder) {}

    GLEffectDescription Read()
    {
        mDescription.HasMetadata = mText.substr(0, MetadataHeader.size()) == MetadataHeader;
        if (mDescription.HasMetadata) {
            ReadWithMetadata();
        } else {
            ReadWithoutMetadata();
        }
        return std::move(mDescription);
    }

private:
    void ReadWithoutMetadata()
    {
        AddEntry(GLEffectStage::Vertex, MainEntryName);
        AddEntry(GLEffectStage::Fragment, MainEntryName);
        GLEffectTechnique technique;
        technique.Name = MainEntryName;
        mDescription.Techniques.push_back(technique);
        GLEffectPass pass;
        pass.Name = MainEntryName;
        pass.VertexEntry = MainEntryName;
        pass.FragmentEntry = MainEntryName;
        if (mBuilder != nullptr) {
            mBuilder->OnPass(0, pass);
        }
        mDescription.Techniques[0].Passes.push_back(pass);
    }

    void ReadWithMetadata()
    {
        // The metadata ends at the first "#endif" in the text, so the JSON itself cannot contain
        // that word.
        const size_t end = mText.find(EndifMark);
        if (end == std::string_view::npos) {
            ZV_THROW(InvalidFormatException());
        }
        const std::string_view json = mText.substr(MetadataHeader.size(), end - MetadataHeader.size());
        JsonReader2 reader(String(json.data(), static_cast<int>(json.size())));
        mJson = &reader;
        mJson->ReadAsStartObject();
        // The entry lists come first because ReadPass checks its two names against them. The
        // closing brace is expected right after the "parameters" array.
        ReadEntryList("vertexShaders", GLEffectStage::Vertex);
        ReadEntryList("pixelShaders", GLEffectStage::Fragment);
        RequireName("techniques");
        ReadObjectArray([this] { ReadTechnique(); });
        RequireName("parameters");
        ReadObjectArray([this] { ReadParameter(); });
        mJson->ReadAsEndObject();
        mJson = nullptr;
    }

    void ReadEntryList(const char* member, GLEffectStage stage)
    {
        RequireName(member);
        mJson->ReadAsStartArray();
        for (;;) {
            Next();
            if (mJson->GetTokenType() == JsonToken::EndArray) {
                return;
            }
            if (mJson->GetTokenType() != JsonToken::String) {
                ZV_THROW(InvalidFormatException());
            }
            AddEntry(stage, mJson->GetValue());
        }
    }

    // Cuts the entry's block out and has it compiled.
    void AddEntry(GLEffectStage stage, const String& name)
    {
        const String header = String(EntryHeaders[static_cast<int>(stage)]) + name;
        const size_t at = mText.find(std::string_view(header.c_str(), static_cast<size_t>(header.GetLength())));
        if (at == std::string_view::npos) {
            ZV_THROW(InvalidFormatException());
        }
        // The block runs to the first "#endif" after its header, so it cannot contain a
        // conditional of its own.
        const size_t end = mText.find(EndifMark, at);
        if (end == std::string_view::npos) {
            ZV_THROW(InvalidFormatException());
        }
        GLEffectEntry entry;
        entry.Name = name;
        // The block starts right behind the header, at the rest of that line. With "#ifdef
        // ZV_GLSL_VERTEX_Main" (26 characters) at 100 and "#endif" at 300, Offset is 126 and
        // Length 174. The casts fit because GLEffectReader::Read refuses texts over INT_MAX bytes.
        entry.Offset = static_cast<int>(at) + header.GetLength();
        entry.Length = static_cast<int>(end) - entry.Offset;
        if (mBuilder != nullptr) {
            // No null character ends the block, so a builder must go by entry.Length. If it
            // throws, the entry is not recorded.
            mBuilder->OnEntry(stage, entry, mText.data() + entry.Offset);
        }
        Entries(stage).push_back(entry);
    }

    std::vector<GLEffectEntry>& Entries(GLEffectStage stage)
    {
        return stage == GLEffectStage::Vertex ? mDescription.VertexEntries : mDescription.FragmentEntries;
    }

    // Runs before OnPass, so a builder is asked to link only entries it has already been given.
    void RequireListed(GLEffectStage stage, const String& name)
    {
        const std::vector<GLEffectEntry>& entries = Entries(stage);
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&name](const GLEffectEntry& entry) { return entry.Name == name; });
        if (!listed) {
            ZV_THROW(KeyNotFoundException());
        }
    }

    void ReadTechnique()
    {
        // The technique is appended before its passes are read, so this index is already valid in
        // ReadPass and is the number given to OnPass.
        const int index = static_cast<int>(mDescription.Techniques.size());
        mDescription.Techniques.emplace_back();
        RequireName("name");
        mDescription.Techniques[index].Name = mJson->ReadAsString();
        RequireName("passes");
        ReadObjectArray([this, index] { ReadPass(index); });
        ReadMembers([this, index](const String& member) {
            if (member == "annotations") {
                ReadAnnotations(&mDescription.Techniques[index].Annotations);
                return true;
            }
            return false;
        });
    }

    void ReadPass(int techniqueIndex)
    {
        GLEffectPass pass;
        RequireName("name");
        pass.Name = mJson->ReadAsString();
        RequireName("vertexShader");
        pass.VertexEntry = mJson->ReadAsString();
        RequireName("pixelShader");
        pass.FragmentEntry = mJson->ReadAsString();
        RequireListed(GLEffectStage::Vertex, pass.VertexEntry);
        RequireListed(GLEffectStage::Fragment, pass.FragmentEntry);
        if (mBuilder != nullptr) {
            // The pass is handed over before its optional members are read, so the builder sees it
            // without annotations; those end up in the recorded pass.
            mBuilder->OnPass(techniqueIndex, pass);
        }
        ReadMembers([this, &pass](const String& member) {
            if (member == "status") {
                // The value must be an array and is then dropped. Its opening bracket is consumed
                // first, as SkipRestOfContainer counts from inside the container.
                mJson->ReadAsStartArray();
                SkipRestOfContainer();
                return true;
            }
            if (member == "annotations") {
                ReadAnnotations(&pass.Annotations);
                return true;
            }
            return false;
        });
        mDescription.Techniques[techniqueIndex].Passes.push_back(std::move(pass));
    }

    void ReadParameter()
    {
        String name;
        // Only the first member can name the parameter: a later "name" goes to ReadMembers, which
        // skips it as unknown.
        const String first = mJson->ReadAsPropertyName();
        if (first == "name") {
            name = mJson->ReadAsString();
        } else {
            // The first member's value goes unread: the parameter is the
            // one of the empty name.
            SkipValue();
        }
        GLEffectParameter& parameter = FindParameter(name);
        const size_t index = static_cast<size_t>(&parameter - mDescription.Parameters.data());
        ReadMembers([this, index](const String& member) {
            GLEffectParameter& target = mDescription.Parameters[index];
            if (member == "semantic") {
                target.Semantic = mJson->ReadAsString();
                target.HasSemantic = true;
            } else if (member == "shared") {
                mJson->ReadAsBool();
            } else if (member == "samplerStatus") {
                ReadSamplerStatus();
            } else if (member == "annotations") {
                ReadAnnotations(&target.Annotations);
            } else {
                return false;
            }
            return true;
        });
    }

    // Names are compared one by one and an unknown one is appended, which keeps the order of first
    // mention. Appending can move the vector's elements, so the reference holds only until the
    // next new name.
    GLEffectParameter& FindParameter(const String& name)
    {
        for (GLEffectParameter& parameter : mDescription.Parameters) {
            if (parameter.Name == name) {
                return parameter;
            }
        }
        mDescription.Parameters.emplace_back();
        mDescription.Parameters.back().Name = name;
        return mDescription.Parameters.back();
    }

    void ReadSamplerStatus()
    {
        mJson->ReadAsStartObject();
        for (;;) {
            Next();
            if (mJson->GetTokenType() == JsonToken::EndObject) {
                return;
            }
            if (mJson->GetTokenType() != JsonToken::PropertyName) {
                ZV_THROW(InvalidFormatException());
            }
            mJson->ReadAsString();
        }
    }

    void ReadAnnotations(std::vector<GLEffectAnnotation>* annotations)
    {
        // Type, name and value must come in this order with nothing after them, while passes and
        // parameters tolerate unknown members. An annotation of unknown type still takes its place
        // in the list.
        ReadObjectArray([this, annotations] {
            RequireName("type");
            const String type = mJson->ReadAsString();
            RequireName("name");
            const String name = mJson->ReadAsString();
            RequireName("value");
            const String value = mJson->ReadAsString();
            mJson->ReadAsEndObject();
            annotations->push_back(GLEffectReader::MakeAnnotation(type, name, value));
        });
    }

    // An array of objects; readObject starts after each opening brace and
    // consumes the closing one.
    template <typename TReadObject>
    void ReadObjectArray(TReadObject readObject)
    {
        mJson->ReadAsStartArray();
        for (;;) {
            Next();
            if (mJson->GetTokenType() == JsonToken::EndArray) {
                return;
            }
            if (mJson->GetTokenType() != JsonToken::StartObject) {
                ZV_THROW(InvalidFormatException());
            }
            readObject();
        }
    }

    // The members up to the object's closing brace; readKnown reads the
    // value of a member it knows and answers false for the others, whose
    // values are skipped whole.
    template <typename TReadKnown>
    void ReadMembers(TReadKnown readKnown)
    {
        for (;;) {
            Next();
            if (mJson->GetTokenType() == JsonToken::EndObject) {
                return;
            }
            if (mJson->GetTokenType() != JsonToken::PropertyName) {
                ZV_THROW(InvalidFormatException());
            }
            const String member = mJson->GetValue();
            // The callback must have consumed the whole value when it answers true, and nothing
            // when it answers false; otherwise the next token is not the following member's name.
            if (!readKnown(member)) {
                SkipValue();
            }
        }
    }

    // A fixed member: another name in its place fails at once.
    void RequireName(const char* name)
    {
        if (mJson->ReadAsPropertyName() != name) {
            ZV_THROW(InvalidFormatException());
        }
    }

    // The end of the input is an error wherever this is called, which also ends the loops on a
    // cut-off text.
    void Next()
    {
        if (!mJson->Read()) {
            ZV_THROW(InvalidFormatException());
        }
    }

    void SkipValue()
    {
        // A simple value is one token and is done after Next. A closing token or a property name
        // here means that the value is absent.
        Next();
        const JsonToken token = mJson->GetTokenType();
        if (token == JsonToken::StartObject || token == JsonToken::StartArray) {
            SkipRestOfContainer();
        } else if (token == JsonToken::EndObject || token == JsonToken::EndArray ||
                   token == JsonToken::PropertyName) {
            ZV_THROW(InvalidFormatException());
        }
    }

    // Nested objects and arrays go with it.
    void SkipRestOfContainer()
    {
        // The opening token is already consumed, hence depth 1. In [1,[2],3] the inner bracket
        // raises it to 2, its end brings it back to 1, and the last bracket to 0.
        for (int depth = 1; depth > 0;) {
            Next();
            const JsonToken token = mJson->GetTokenType();
            if (token == JsonToken::StartObject || token == JsonToken::StartArray) {
                ++depth;
            } else if (token == JsonToken::EndObject || token == JsonToken::EndArray) {
                --depth;
            }
        }
    }

    std::string_view mText;
    GLEffectReader::IBuilder* mBuilder;
    JsonReader2* mJson = nullptr;
    GLEffectDescription mDescription;
};

}  // namespace

GLEffectDescription GLEffectReader::Read(const void* text, size_t byteCount, IBuilder* builder)
{
    // Null is accepted with zero bytes and then fails as a text without "Main" blocks. The upper
    // limit exists because entries keep their offsets and lengths as int.
    if ((text == nullptr && byteCount != 0) || byteCount > static_cast<size_t>(INT_MAX)) {
        ZV_THROW(ArgumentException());
    }
    std::string_view view(static_cast<const char*>(text), byteCount);
    // Direct3D 9 reads past a signature too; without this the metadata
    // header would not be recognised.
    if (view.substr(0, Utf8Signature.size()) == Utf8Signature) {
        view.remove_prefix(Utf8Signature.size());
    }
    return EffectTextReader(view, builder).Read();
}

GLEffectAnnotation GLEffectReader::MakeAnnotation(const String& type, const String& name, const String& value)
{
    GLEffectAnnotation annotation;
    annotation.Name = name;
    ShaderVariableTypeDesc& desc = annotation.Desc;
    // Types are told apart by prefix, so "int2" reads as an Int. Only a lowercase 't' in front
    // makes a bool true: "True", "1" and an empty value give false.
    if (type.StartsWith("bool")) {
        desc.Type = ShaderVariableType::Bool;
        annotation.Value.SetBool(!value.IsEmpty() && value[0] == 't');
    } else if (type.StartsWith("int")) {
        desc.Type = ShaderVariableType::Int;
        annotation.Value.SetInt(value.ToInt32(0));
    } else if (type.StartsWith("string")) {
        desc.Type = ShaderVariableType::String;
        annotation.Value.SetString(value.c_str());
    } else if (type.StartsWith("float")) {
        // The length tells the forms apart: "float" (5) is a scalar, "float3" (6) a vector with
        // '3' - '0' = 3 columns, and "float4x4" (8) is refused. The vector value has four
        // components whatever the column count, with those not given at 0.
        if (type.GetLength() == 5) {
            desc.Type = ShaderVariableType::Float;
            annotation.Value.SetFloat(ReadCNumber(value));
        } else if (type.GetLength() == 6) {
            desc.Type = ShaderVariableType::Vector;
            desc.Columns = type[5] - '0';
            annotation.Value.SetVector(ReadVector(value));
        } else {
            ZV_THROW(InvalidFormatException());
        }
    } else {
        annotation.Name.Clear();
    }
    return annotation;
}

}  // namespace Driver
}  // namespace zv
