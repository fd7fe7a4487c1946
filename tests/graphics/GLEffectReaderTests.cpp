/*
 * Builds small effect texts in memory, hands them to the static reader and checks the description,
 * the builder calls or the exception that comes back. Helpers wrap GLSL bodies and JSON in their
 * #ifdef blocks, so a test spells out little more than the part it is about. Entries come back as
 * an offset and a length into the text, and tests cut the source out again to compare it exactly.
 * Where order matters, a recording builder logs entry and pass calls in one list. Annotation
 * conversion is also driven directly, without any text around it. The tests share no mutable state
 * and can run in any order.
 */
#include "Base/Exception.h"
#include "Device/OpenGL/GLEffectReader.h"
#include "Math/Vector4.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zv::ShaderVariableType;
using zv::Driver::GLEffectAnnotation;
using zv::Driver::GLEffectDescription;
using zv::Driver::GLEffectEntry;
using zv::Driver::GLEffectPass;
using zv::Driver::GLEffectReader;
using zv::Driver::GLEffectStage;

// The body has to bring its own final newline, because #endif is appended directly to it.
// Block("VERTEX", "vs", "v\n") gives a header line ending in VERTEX_vs, then v, then #endif.
std::string Block(const std::string& kind, const std::string& name, const std::string& body)
{
    return "#ifdef ZV_GLSL_" + kind + "_" + name + "\n" + body + "#endif\n";
}

// Puts the metadata first, with the shader blocks after its #endif. A newline is added after the
// JSON, so unlike a block body it needs none of its own.
std::string WithMetadata(const std::string& json, const std::string& blocks)
{
    return "#ifdef ZV_FXC_METADATA\n" + json + "\n#endif\n" + blocks;
}

// One technique of one pass over the entries "vs" and "ps".
std::string OnePass(const std::string& passExtra = "", const std::string& parameters = "")
{
    // passExtra lands inside the pass object right after the pixelShader member, so a non-empty
    // one must start with a comma. parameters lands between the array brackets, so it is a bare
    // list of elements without a leading comma.
    return WithMetadata(R"({"vertexShaders": ["vs"], "pixelShaders": ["ps"],
        "techniques": [{"name": "T", "passes": [{"name": "P", "vertexShader": "vs", "pixelShader": "ps")" +
                            passExtra + R"(}]}],
        "parameters": [)" + parameters + "]}",
                        Block("VERTEX", "vs", "vertex body\n") + Block("FRAGMENT", "ps", "fragment body\n"));
}

// Without a builder the reader only produces the description, which is enough for tests that don't
// look at the calls. The length is passed explicitly rather than found from a terminator.
GLEffectDescription Read(const std::string& text, GLEffectReader::IBuilder* builder = nullptr)
{
    return GLEffectReader::Read(text.data(), text.size(), builder);
}

// Works only when the text has no UTF-8 signature, since offsets count from the first byte after
// one.
std::string SourceOf(const std::string& text, const GLEffectEntry& entry)
{
    return text.substr(static_cast<size_t>(entry.Offset), static_cast<size_t>(entry.Length));
}

// What the reader asks of GL, in order; it can fail an entry the way a
// compiler does.
class RecordingBuilder : public GLEffectReader::IBuilder
{
public:
    // Here source points at the entry's own first character, not at the start of the whole text,
    // so Length alone bounds what is copied.
    void OnEntry(GLEffectStage stage, const GLEffectEntry& entry, const char* source) override
    {
        calls.push_back(std::string(stage == GLEffectStage::Vertex ? "vertex " : "fragment ") +
                        entry.Name.c_str() + ":" + std::string(source, static_cast<size_t>(entry.Length)));
        // The call is logged before this check, so a failing entry still appears in the list as
        // the last one tried.
        if (entry.Name == failing.c_str()) {
            ZV_THROW(zv::InvalidOperationException("does not compile"));
        }
    }
    // Logs the technique index, pass name and both entry names, for example "pass 0 P1 vsB+ps".
    // The index tells apart passes of different techniques.
    void OnPass(int techniqueIndex, const GLEffectPass& pass) override
    {
        calls.push_back("pass " + std::to_string(techniqueIndex) + " " + pass.Name.c_str() + " " +
                        pass.VertexEntry.c_str() + "+" + pass.FragmentEntry.c_str());
    }

    // Entries and passes go into the same list, so comparing it also proves that passes come after
    // the entries they use.
    std::vector<std::string> calls;
    // Name of the entry whose OnEntry call throws. Set it before reading.
    std::string failing;
};

TEST(GLEffectReaderTest, TheFormWithoutMetadataIsOneMainPassOverTheMainBlocks)
{
    // The fragment block first, an HLSL block between; the rest of a
    // header line belongs to the source.
    const std::string text = "#ifdef ZV_GLSL_FRAGMENT_Main // pixel\nfrag();\n#endif\n"
                             "#ifdef ZV_HLSL_DX9\nhlsl();\n#endif\n"
                             "#ifdef ZV_GLSL_VERTEX_Main\nvert();\n#endif\n";
    RecordingBuilder builder;
    const GLEffectDescription description = Read(text, &builder);
    EXPECT_FALSE(description.HasMetadata);
    ASSERT_EQ(description.VertexEntries.size(), 1u);
    ASSERT_EQ(description.FragmentEntries.size(), 1u);
    // An entry's source starts right behind the name in its header, so it opens with the newline
    // that ends the header line. It stops just before #endif.
    EXPECT_EQ(SourceOf(text, description.VertexEntries[0]), "\nvert();\n");
    EXPECT_EQ(SourceOf(text, description.FragmentEntries[0]), " // pixel\nfrag();\n");
    ASSERT_EQ(description.Techniques.size(), 1u);
    EXPECT_STREQ(description.Techniques[0].Name.c_str(), "Main");
    ASSERT_EQ(description.Techniques[0].Passes.size(), 1u);
    EXPECT_STREQ(description.Techniques[0].Passes[0].Name.c_str(), "Main");
    EXPECT_TRUE(description.Parameters.empty());
    // The vertex entry is reported first although its block is last in the text: the order is by
    // stage, not by position. The single pass follows once both entries exist.
    EXPECT_EQ(builder.calls, (std::vector<std::string>{"vertex Main:\nvert();\n", "fragment Main: // pixel\nfrag();\n",
                                                       "pass 0 Main Main+Main"}));
}

TEST(GLEffectReaderTest, TheFormWithMetadataNamesEntriesTechniquesPassesAndAnnotations)
{
    // The first pass carries a status array of mixed values and the parameter carries shared and
    // samplerStatus. These must be accepted on the way to the annotations, although nothing below
    // reads them back.
    const std::string json = R"({
        "vertexShaders": ["vsA", "vsB"],
        "pixelShaders": ["ps"],
        "techniques": [
            {"name": "First",
             "passes": [
                 {"name": "P0", "vertexShader": "vsA", "pixelShader": "ps",
                  "status": ["x", 1, true, null, {"k": "v"}],
                  "annotations": [{"type": "string", "name": "Script", "value": "Draw=Geometry;"}]},
                 {"name": "P1", "vertexShader": "vsB", "pixelShader": "ps"}],
             "annotations": [{"type": "int", "name": "Order", "value": "3"}]},
            {"name": "Second", "passes": []}
        ],
        "parameters": [
            {"name": "gWorld", "semantic": "WORLD", "shared": true,
             "samplerStatus": {"MAGFILTER": "NONE"},
             "annotations": [{"type": "float", "name": "Scale", "value": "0.5"}]}
        ]})";
    // The blocks stand in the reverse of the order in which the metadata lists the entries, so a
    // reader that followed the text would produce a different call list.
    const std::string blocks = Block("FRAGMENT", "ps", "ps();\n") + Block("VERTEX", "vsB", "b();\n") +
                               Block("VERTEX", "vsA", "a();\n");
    const std::string text = WithMetadata(json, blocks);
    RecordingBuilder builder;
    const GLEffectDescription description = Read(text, &builder);
    EXPECT_TRUE(description.HasMetadata);
    // Entries follow the metadata lists, all vertex ones before the fragment one, then the passes
    // in order. The second technique has no passes, so it causes no call, yet it is still in the
    // description.
    EXPECT_EQ(builder.calls, (std::vector<std::string>{"vertex vsA:\na();\n", "vertex vsB:\nb();\n",
                                                       "fragment ps:\nps();\n", "pass 0 P0 vsA+ps",
                                                       "pass 0 P1 vsB+ps"}));
    ASSERT_EQ(description.Techniques.size(), 2u);
    const auto& first = description.Techniques[0];
    EXPECT_STREQ(first.Name.c_str(), "First");
    ASSERT_EQ(first.Passes.size(), 2u);
    ASSERT_EQ(first.Passes[0].Annotations.size(), 1u);
    EXPECT_STREQ(first.Passes[0].Annotations[0].Name.c_str(), "Script");
    EXPECT_STREQ(first.Passes[0].Annotations[0].Value.GetString(), "Draw=Geometry;");
    EXPECT_TRUE(first.Passes[1].Annotations.empty());
    ASSERT_EQ(first.Annotations.size(), 1u);
    // Annotation values are JSON strings even for numbers. The declared type decides the
    // conversion, here from "3" to the integer 3.
    EXPECT_EQ(first.Annotations[0].Value.GetInt(), 3);
    EXPECT_STREQ(description.Techniques[1].Name.c_str(), "Second");
    EXPECT_TRUE(description.Techniques[1].Passes.empty());
    ASSERT_EQ(description.Parameters.size(), 1u);
    EXPECT_STREQ(description.Parameters[0].Name.c_str(), "gWorld");
    EXPECT_STREQ(description.Parameters[0].Semantic.c_str(), "WORLD");
    ASSERT_EQ(description.Parameters[0].Annotations.size(), 1u);
    EXPECT_EQ(description.Parameters[0].Annotations[0].Value.GetFloat(), 0.5f);
}

// The lookup is a prefix match on the header, so the order of blocks matters when one name begins
// another.
TEST(GLEffectReaderTest, AnEntryNameFindsTheFirstHeaderThatBeginsWithIt)
{
    const std::string text = WithMetadata(
        R"({"vertexShaders": ["vs", "vsBasic"], "pixelShaders": [], "techniques": [], "parameters": []})",
        Block("VERTEX", "vsBasic", "basic();\n") + Block("VERTEX", "vs", "plain();\n"));
    const GLEffectDescription description = Read(text);
    ASSERT_EQ(description.VertexEntries.size(), 2u);
    // Searching for "vs" stops at the vsBasic header, which comes first. The source then starts
    // after those two letters, leaving "Basic" at its front. The later block for plain vs is not
    // reached by either entry.
    EXPECT_EQ(SourceOf(text, description.VertexEntries[0]), "Basic\nbasic();\n");
    EXPECT_EQ(SourceOf(text, description.VertexEntries[1]), "\nbasic();\n");
}

TEST(GLEffectReaderTest, AUtf8SignatureIsDroppedBeforeTheFormIsRecognised)
{
    const std::string text = "\xEF\xBB\xBF" + OnePass();
    const GLEffectDescription description = Read(text);
    EXPECT_TRUE(description.HasMetadata);
    ASSERT_EQ(description.VertexEntries.size(), 1u);
    // The offset is relative to the text after the signature, so the three signature bytes are
    // added back before cutting from the original string.
    EXPECT_EQ(text.substr(3 + static_cast<size_t>(description.VertexEntries[0].Offset),
                          static_cast<size_t>(description.VertexEntries[0].Length)),
              "\nvertex body\n");
}

// The unknown member "future" holds an annotations array of its own. If skipping ended at the
// first closing bracket, or looked into nested objects, "Inner" would be taken for an annotation
// of the pass.
TEST(GLEffectReaderTest, UnknownMembersAreSkippedWholeWithTheirNestedObjectsAndArrays)
{
    const GLEffectDescription description = Read(OnePass(
        R"(, "future": {"annotations": [{"type": "int", "name": "Inner", "value": "1"}], "list": [[1], {}]},
           "more": [1, [2, {"a": [3]}]],
           "annotations": [{"type": "int", "name": "Outer", "value": "2"}])"));
    const auto& annotations = description.Techniques[0].Passes[0].Annotations;
    // One annotation proves two things: the nested one was ignored, and reading resumed at the
    // right place to find the real member after two skipped ones.
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_STREQ(annotations[0].Name.c_str(), "Outer");
}

TEST(GLEffectReaderTest, AParameterListedTwiceKeepsTheLastSemanticAndEveryAnnotation)
{
    const GLEffectDescription description = Read(OnePass("", R"(
        {"name": "gTex", "semantic": "FIRST",
         "annotations": [{"type": "string", "name": "A", "value": "1"}]},
        {"semantic": "LOST", "name": "ignored"},
        {"name": "gTex", "semantic": "LAST", "annotations": [{"type": "string", "name": "B", "value": "2"}]},
        {"name": "gOther"})"));
    // Four elements give three parameters. The second gTex is merged into the first and keeps its
    // place at index 0, while the nameless element gets a place of its own.
    ASSERT_EQ(description.Parameters.size(), 3u);
    const auto& tex = description.Parameters[0];
    EXPECT_STREQ(tex.Name.c_str(), "gTex");
    EXPECT_STREQ(tex.Semantic.c_str(), "LAST");
    // Annotations of the repeated parameter are appended in text order, whereas the semantic is
    // overwritten.
    ASSERT_EQ(tex.Annotations.size(), 2u);
    EXPECT_STREQ(tex.Annotations[0].Name.c_str(), "A");
    EXPECT_STREQ(tex.Annotations[1].Name.c_str(), "B");
    // A first member other than "name" leaves the parameter nameless and its
    // value unread.
    EXPECT_TRUE(description.Parameters[1].Name.IsEmpty());
    EXPECT_FALSE(description.Parameters[1].HasSemantic);
    EXPECT_STREQ(description.Parameters[2].Name.c_str(), "gOther");
    // A parameter with no semantic member is marked by this flag, so a caller need not judge by
    // the text of Semantic.
    EXPECT_FALSE(description.Parameters[2].HasSemantic);
}

TEST(GLEffectReaderTest, AnnotationsTakeTheirTypeFromTheBeginningOfTheTypeText)
{
    struct Case
    {
        const char* type;
        const char* value;
        ShaderVariableType expected;
        int columns;
        // Each row checks the value through the getter that fits its type, since one shared
        // comparison could not cover bool, int, float, string and vector.
        std::function<void(const GLEffectAnnotation&)> check;
    };
    // Bool is true only for the exact text "true", so "True" gives false. Int accepts surrounding
    // spaces and C-style prefixes: "0x10" is 16 and " 010 " is octal 8. A float that can't be
    // parsed becomes 0 instead of raising an exception, unlike an int. A type that matches no
    // known beginning gives Unknown.
    const Case cases[] = {
        {"bool", "true", ShaderVariableType::Bool, 0, [](auto& a) { EXPECT_TRUE(a.Value.GetBool()); }},
        {"bool", "True", ShaderVariableType::Bool, 0, [](auto& a) { EXPECT_FALSE(a.Value.GetBool()); }},
        {"boolean", "", ShaderVariableType::Bool, 0, [](auto& a) { EXPECT_FALSE(a.Value.GetBool()); }},
        {"int", "0x10", ShaderVariableType::Int, 0, [](auto& a) { EXPECT_EQ(a.Value.GetInt(), 16); }},
        {"int", " 010 ", ShaderVariableType::Int, 0, [](auto& a) { EXPECT_EQ(a.Value.GetInt(), 8); }},
        {"string", "text", ShaderVariableType::String, 0,
         [](auto& a) { EXPECT_STREQ(a.Value.GetString(), "text"); }},
        {"float", "2.5", ShaderVariableType::Float, 0, [](auto& a) { EXPECT_EQ(a.Value.GetFloat(), 2.5f); }},
        {"float", "many", ShaderVariableType::Float, 0, [](auto& a) { EXPECT_EQ(a.Value.GetFloat(), 0.0f); }},
        {"float3", "1,2", ShaderVariableType::Vector, 3,
         [](auto& a) {
             // Components missing from the text are zero: "1,2" read as float3 fills X and Y, and
             // leaves Z at 0. W is 0 as well.
             const zv::Vector4& v = a.Value.GetVector();
             EXPECT_EQ(std::vector<float>({v.X, v.Y, v.Z, v.W}), std::vector<float>({1, 2, 0, 0}));
         }},
        {"float4", "1,,3,4,5", ShaderVariableType::Vector, 4,
         [](auto& a) {
             // An empty field counts as 0 but still takes up its component, so 3 lands in Z rather
             // than Y. The fifth number is dropped.
             const zv::Vector4& v = a.Value.GetVector();
             EXPECT_EQ(std::vector<float>({v.X, v.Y, v.Z, v.W}), std::vector<float>({1, 0, 3, 4}));
         }},
        {"texture", "x", ShaderVariableType::Unknown, 0, [](auto& a) { EXPECT_TRUE(a.Name.IsEmpty()); }},
    };
    for (const Case& c : cases) {
        const GLEffectAnnotation annotation = GLEffectReader::MakeAnnotation(c.type, "N", c.value);
        EXPECT_EQ(annotation.Desc.Type, c.expected) << c.type << " " << c.value;
        // Columns is the vector length, 3 or 4, and stays 0 for scalars and strings.
        EXPECT_EQ(annotation.Desc.Columns, c.columns) << c.type;
        EXPECT_EQ(annotation.Desc.Rows, 0) << c.type;
        EXPECT_EQ(annotation.Desc.Elements, 0) << c.type;
        // An annotation of unknown type comes back without its name, which that row's own check
        // covers.
        if (c.expected != ShaderVariableType::Unknown) {
            EXPECT_STREQ(annotation.Name.c_str(), "N") << c.type;
        }
        c.check(annotation);
    }
    // Beginning with "float" is not enough: a single digit may follow, as in float3, but the two
    // characters of "12" are refused.
    EXPECT_THROW(GLEffectReader::MakeAnnotation("float12", "N", "1"), zv::InvalidFormatException);
    EXPECT_THROW(GLEffectReader::MakeAnnotation("int", "N", "seven"), zv::InvalidFormatException);
    // The digits are well formed but exceed the 32-bit maximum of 2147483647, so this is an
    // overflow and not a format error.
    EXPECT_THROW(GLEffectReader::MakeAnnotation("int", "N", "99999999999"), zv::OverflowException);
}

TEST(GLEffectReaderTest, ReadingFailuresRaiseTheirExceptions)
{
    // Both blocks are present and closed, so cases built on them fail because of their metadata
    // and not for want of a block, except the one that lists "gone".
    const std::string blocks = Block("VERTEX", "vs", "v\n") + Block("FRAGMENT", "ps", "p\n");
    const auto metadata = [&blocks](const std::string& json) { return WithMetadata(json, blocks); };
    // An unclosed JSON beginning with valid entry lists. Each case that uses it adds the
    // techniques and parameters and closes the object.
    const std::string head = R"({"vertexShaders": ["vs"], "pixelShaders": ["ps"], )";
    struct Case
    {
        const char* what;
        std::string text;
        std::function<void(const std::string&)> read;
    };
    const auto invalid = [](const std::string& text) { EXPECT_THROW(Read(text), zv::InvalidFormatException); };
    // A pass that names an entry missing from the metadata lists raises a different exception from
    // a listed entry that has no block, which is a format error.
    const auto missing = [](const std::string& text) { EXPECT_THROW(Read(text), zv::KeyNotFoundException); };
    // Each text breaks one rule. In the case without an #endif after the block, the fragment block
    // does have one, so the search must start behind the vertex header to notice the gap. The
    // truncated text keeps 60 characters, 23 of them the metadata header line, which cuts the JSON
    // inside the word pixelShaders. The #endif added behind it makes the failure come from the
    // JSON rather than from a missing end.
    const Case cases[] = {
        {"metadata without any #endif", "#ifdef ZV_FXC_METADATA\n{}", invalid},
        {"no vertex block", "#ifdef ZV_GLSL_FRAGMENT_Main\nx\n#endif\n", invalid},
        {"no #endif after the block", "#ifdef ZV_GLSL_FRAGMENT_Main\n#endif\n#ifdef ZV_GLSL_VERTEX_Main\nx", invalid},
        {"a listed entry without a block", metadata(R"({"vertexShaders": ["gone"], "pixelShaders": [],
            "techniques": [], "parameters": []})"),
         invalid},
        {"malformed JSON", metadata(head + R"("techniques": [, "parameters": []})"), invalid},
        {"top-level members out of order", metadata(R"({"pixelShaders": [], "vertexShaders": [],
            "techniques": [], "parameters": []})"),
         invalid},
        {"a member after the parameters", metadata(head + R"("techniques": [], "parameters": [], "x": 1})"),
         invalid},
        {"a technique of only its name", metadata(head + R"("techniques": [{"name": "T"}], "parameters": []})"),
         invalid},
        {"a misspelt fixed member", metadata(head + R"("techniques": [{"nme": "T", "passes": []}],
            "parameters": []})"),
         invalid},
        {"pixelShader before vertexShader", metadata(head + R"("techniques": [{"name": "T", "passes": [
            {"name": "P", "pixelShader": "ps", "vertexShader": "vs"}]}], "parameters": []})"),
         invalid},
        {"a pass naming an unlisted entry", metadata(head + R"("techniques": [{"name": "T", "passes": [
            {"name": "P", "vertexShader": "vs", "pixelShader": "other"}]}], "parameters": []})"),
         missing},
        {"a float type of another length", OnePass(R"(, "annotations": [{"type": "floatx4", "name": "A",
            "value": "1"}])"),
         invalid},
        {"an annotation with a member too many", OnePass(R"(, "annotations": [{"type": "int", "name": "A",
            "value": "1", "extra": 1}])"),
         invalid},
        {"a bad int", OnePass(R"(, "annotations": [{"type": "int", "name": "A", "value": "1.5"}])"), invalid},
        {"a parameter that is not an object", OnePass("", R"("gWorld")"), invalid},
        {"an empty parameter object", OnePass("", "{}"), invalid},
        {"shared that is not a boolean", OnePass("", R"({"name": "a", "shared": "yes"})"), invalid},
        {"sampler status of a number", OnePass("", R"({"name": "a", "samplerStatus": {"MAGFILTER": 1}})"),
         invalid},
        {"an entry name that is not a string", metadata(R"({"vertexShaders": [{}], "pixelShaders": [],
            "techniques": [], "parameters": []})"),
         invalid},
        {"a truncated text", OnePass().substr(0, 60) + "\n#endif\n", invalid},
    };
    for (const Case& c : cases) {
        // The expectations sit in shared lambdas, so a failure would point to the same line for
        // many cases. The trace adds which one it was.
        SCOPED_TRACE(c.what);
        c.read(c.text);
    }
    // The length is not zero, so this is a missing buffer and not an empty text. It is reported as
    // a bad argument, not as a bad format.
    EXPECT_THROW(GLEffectReader::Read(nullptr, 4, nullptr), zv::ArgumentException);
}

TEST(GLEffectReaderTest, FailuresComeInTheOrderTheTextIsRead)
{
    // The second entry fails to compile before the broken technique list is
    // reached, and nothing is linked.
    RecordingBuilder builder;
    builder.failing = "vs2";
    // The technique has no name, which alone would be a format error, so the text holds two
    // failures of different exception types.
    const std::string text = WithMetadata(R"({"vertexShaders": ["vs", "vs2"], "pixelShaders": ["ps"],
        "techniques": [{"passes": []}], "parameters": []})",
                                          Block("VERTEX", "vs", "1\n") + Block("VERTEX", "vs2", "2\n") +
                                              Block("FRAGMENT", "ps", "3\n"));
    // The exception type shows which failure came first: this one is thrown by the builder and
    // passes through the reader unchanged in type.
    EXPECT_THROW(Read(text, &builder), zv::InvalidOperationException);
    // Reading stops at the failing entry: the fragment entry is not offered, although its block is
    // valid.
    EXPECT_EQ(builder.calls, (std::vector<std::string>{"vertex vs:\n1\n", "vertex vs2:\n2\n"}));
}

}  // namespace
