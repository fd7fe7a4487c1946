/*
 * Translates effect text into an EffectBinary in three steps: Preprocess blanks the lines of other
 * sections, Lexer splits the rest into tokens, and Parser reads declarations and techniques by
 * recursive descent. Blanked lines and tokens keep their original line, so a CompileError points
 * into the text as it was written. The parser goes through the tokens once, hence a parameter must
 * be declared before a state refers to it. Asm blocks are assembled as they are met, and when a
 * pass ends its constant and sampler assignments are turned into constant tables inside the pass's
 * shaders.
 */
#include "EffectCompiler.h"

#include "ConstantTable.h"
#include "ShaderAssembler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <locale>
#include <map>
#include <sstream>

namespace zvfx {

namespace {

// The one macro D3DX is given for the engine's effects.
const char* const SectionMacro = "ZV_HLSL_DX9";

std::string Lower(std::string text)
{
    // The cast to unsigned char matters, since tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The text as D3DX's preprocessor leaves it with the section macro defined;
// lines of other sections become empty, so that line numbers stay.
std::string Preprocess(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::string out;
    // One entry per open #ifdef: whether its lines are active.
    std::vector<bool> active;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        // A line counts only if every enclosing section is active. An #ifdef of the section macro
        // inside a section for another macro is active itself, yet its lines stay blank because of
        // the outer entry.
        const bool enabled = std::find(active.begin(), active.end(), false) == active.end();
        if (first == std::string::npos || line[first] != '#') {
            out += (enabled ? line : std::string()) + "\n";
            continue;
        }
        std::istringstream directive(line.substr(first + 1));
        std::string name;
        std::string argument;
        directive >> name >> argument;
        if (name == "ifdef" || name == "ifndef") {
            // True for #ifdef with the section macro and for #ifndef with a different name.
            // Entries are pushed in inactive sections too, so that each #endif finds its own.
            active.push_back((argument == SectionMacro) == (name == "ifdef"));
        } else if (name == "else") {
            if (active.empty()) {
                throw CompileError(number, "#else without #ifdef");
            }
            // Flips the innermost section only; the outer ones still decide through the test at
            // the top of the loop.
            active.back() = !active.back();
        } else if (name == "endif") {
            if (active.empty()) {
                throw CompileError(number, "#endif without #ifdef");
            }
            active.pop_back();
        } else if (enabled && name != "line") {
            // Inactive sections may hold directives meant for other compilers. A #line is dropped
            // without changing the count, so errors go on counting the lines of this text.
            throw CompileError(number, "the directive #" + name + " is not supported");
        }
        out += "\n";
    }
    // The error carries the last line of the text, where the #endif was still awaited.
    if (!active.empty()) {
        throw CompileError(number, "#ifdef without #endif");
    }
    return out;
}

// For a string the text excludes the quotes, and for an asm block it is the content between the
// braces. A default token is the end marker, which Run uses.
struct Token
{
    enum Kind
    {
        End,
        Identifier,
        Number,
        String,
        Punctuation,
        Asm,
    };
    Kind kind = End;
    std::string text;
    int line = 0;
};

// Turns the whole text into tokens before parsing starts. The list always finishes with an End
// token, on which the parser relies to look ahead without a bounds check.
class Lexer
{
public:
    explicit Lexer(const std::string& text) : mText(text) {}

    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        for (;;) {
            SkipSpaceAndComments();
            Token token;
            // Noted before the token is read, so it is the line on which the token starts.
            token.line = mLine;
            if (mAt >= mText.size()) {
                tokens.push_back(token);
                return tokens;
            }
            const char c = mText[mAt];
            if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_') {
                token.kind = Token::Identifier;
                token.text = TakeWhile([](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_'; });
                // The block becomes a single token because shader assembly does not follow the
                // effect's syntax and may hold characters refused here. Only the lower-case word
                // counts.
                if (token.text == "asm") {
                    token.kind = Token::Asm;
                    token.text = AsmBody();
                    token.line = mAsmLine;
                }
            } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 || (c == '.' && NextIsDigit())) {
                token.kind = Token::Number;
                // Letters are taken along, so 2.5f is one token and 12abc is not split into a
                // number and a name. Whether the text is a valid number is decided by the parser.
                token.text = TakeWhile([](char ch) {
                    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '.';
                });
            } else if (c == '"') {
                token.kind = Token::String;
                token.text = Quoted();
            } else if (std::strchr("{}()[]<>=;,:-", c) != nullptr) {
                // A minus sign is a token of its own, and the parser joins it to the number.
                token.kind = Token::Punctuation;
                token.text = std::string(1, c);
                ++mAt;
            } else {
                throw CompileError(mLine, std::string("unexpected character '") + c + "'");
            }
            tokens.push_back(token);
        }
    }

private:
    bool NextIsDigit() const
    {
        return mAt + 1 < mText.size() && std::isdigit(static_cast<unsigned char>(mText[mAt + 1])) != 0;
    }

    template<typename Predicate>
    std::string TakeWhile(Predicate predicate)
    {
        const size_t start = mAt;
        while (mAt < mText.size() && predicate(mText[mAt])) {
            ++mAt;
        }
        return mText.substr(start, mAt - start);
    }

    void SkipSpaceAndComments()
    {
        while (mAt < mText.size()) {
            if (mText[mAt] == '\n') {
                ++mLine;
                ++mAt;
            } else if (std::isspace(static_cast<unsigned char>(mText[mAt])) != 0) {
                ++mAt;
            } else if (mText.compare(mAt, 2, "//") == 0) {
                // Stops at the newline instead of after it, so that the first branch counts the
                // line. Without a newline the comment runs to the end of the text.
                mAt = std::min(mText.find('\n', mAt), mText.size());
            } else if (mText.compare(mAt, 2, "/*") == 0) {
                const size_t end = mText.find("*/", mAt + 2);
                if (end == std::string::npos) {
                    throw CompileError(mLine, "comment without its end");
                }
                // The jump to the end passes over newlines, which have to be counted here to keep
                // later lines right.
                mLine += static_cast<int>(std::count(mText.begin() + static_cast<long>(mAt),
                                                     mText.begin() + static_cast<long>(end), '\n'));
                mAt = end + 2;
            } else {
                return;
            }
        }
    }

    std::string Quoted()
    {
        const size_t end = mText.find('"', mAt + 1);
        // Strings stay on one line. There are no escapes: a backslash is an ordinary character and
        // the next quote ends the string.
        if (end == std::string::npos || mText.find('\n', mAt) < end) {
            throw CompileError(mLine, "string without its closing quote");
        }
        std::string text = mText.substr(mAt + 1, end - mAt - 1);
        mAt = end + 1;
        return text;
    }

    // The text between the braces after "asm", which D3DX hands to its
    // assembler as it stands.
    std::string AsmBody()
    {
        SkipSpaceAndComments();
        if (mAt >= mText.size() || mText[mAt] != '{') {
            throw CompileError(mLine, "asm without its block");
        }
        // The first closing brace ends the block, even one within a comment of the assembly.
        const size_t end = mText.find('}', mAt);
        if (end == std::string::npos) {
            throw CompileError(mLine, "asm block without its end");
        }
        // Saved before the body's newlines are added. It is the line of the opening brace, from
        // which the assembler counts its own lines.
        mAsmLine = mLine;
        std::string body = mText.substr(mAt + 1, end - mAt - 1);
        mLine += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
        mAt = end + 1;
        return body;
    }

    // A reference, so the text must live until Run has returned. The tokens hold copies and may
    // outlive it.
    const std::string& mText;
    size_t mAt = 0;
    int mLine = 1;
    int mAsmLine = 1;
};

// D3DX's state indices, by the names an effect text assigns.
struct StateName
{
    const char* name;
    uint32_t operation;
    // Decides which kind of value the assignment takes and whether it belongs in a pass or in a
    // sampler_state block.
    enum Kind
    {
        Shader,
        Constant,
        Texture,
        SamplerState,
        Sampler,
    } kind;
};

// Names are in lower case because FindState lowers the text before comparing. The constant states
// must keep their values, eight for the vertex shader and then eight for the pixel shader in the
// same order: BindConstants derives the kind from them, so 0x9B gives (0x9B - 0x94) % 8 = 7, the
// one for four registers.
const StateName StateNames[] = {
    {"vertexshader", 0x92, StateName::Shader},
    {"pixelshader", 0x93, StateName::Shader},
    {"vertexshaderconstantf", 0x94, StateName::Constant},
    {"vertexshaderconstantb", 0x95, StateName::Constant},
    {"vertexshaderconstanti", 0x96, StateName::Constant},
    {"vertexshaderconstant", 0x97, StateName::Constant},
    {"vertexshaderconstant1", 0x98, StateName::Constant},
    {"vertexshaderconstant2", 0x99, StateName::Constant},
    {"vertexshaderconstant3", 0x9A, StateName::Constant},
    {"vertexshaderconstant4", 0x9B, StateName::Constant},
    {"pixelshaderconstantf", 0x9C, StateName::Constant},
    {"pixelshaderconstantb", 0x9D, StateName::Constant},
    {"pixelshaderconstanti", 0x9E, StateName::Constant},
    {"pixelshaderconstant", 0x9F, StateName::Constant},
    {"pixelshaderconstant1", 0xA0, StateName::Constant},
    {"pixelshaderconstant2", 0xA1, StateName::Constant},
    {"pixelshaderconstant3", 0xA2, StateName::Constant},
    {"pixelshaderconstant4", 0xA3, StateName::Constant},
    {"texture", 0xA4, StateName::Texture},
    {"addressu", 0xA5, StateName::SamplerState},
    {"addressv", 0xA6, StateName::SamplerState},
    {"addressw", 0xA7, StateName::SamplerState},
    {"bordercolor", 0xA8, StateName::SamplerState},
    {"magfilter", 0xA9, StateName::SamplerState},
    {"minfilter", 0xAA, StateName::SamplerState},
    {"mipfilter", 0xAB, StateName::SamplerState},
    {"maxmiplevel", 0xAD, StateName::SamplerState},
    {"maxanisotropy", 0xAE, StateName::SamplerState},
    {"srgbtexture", 0xAF, StateName::SamplerState},
    {"sampler", 0xB2, StateName::Sampler},
};

// The named values of sampler states (filters, address modes) and truth.
const std::map<std::string, uint32_t> StateValues = {
    {"none", 0}, {"point", 1},  {"linear", 2}, {"anisotropic", 3}, {"wrap", 1},  {"mirror", 2},
    {"clamp", 3}, {"border", 4}, {"mirroronce", 5}, {"true", 1},    {"false", 0},
};

struct TypeName
{
    const char* name;
    uint32_t type;
    uint32_t parameterClass;
};

// Compared as whole names, so texture does not match texture2d and the order is free. Numeric
// types are not listed, as Parser::Type works out their shape from the name.
const TypeName ObjectTypes[] = {
    {"string", ParameterType::String, ParameterClass::Object},
    {"texture", ParameterType::Texture, ParameterClass::Object},
    {"texture1d", ParameterType::Texture1D, ParameterClass::Object},
    {"texture2d", ParameterType::Texture2D, ParameterClass::Object},
    {"texture3d", ParameterType::Texture3D, ParameterClass::Object},
    {"texturecube", ParameterType::TextureCube, ParameterClass::Object},
    {"sampler", ParameterType::Sampler, ParameterClass::Object},
    {"sampler1d", ParameterType::Sampler1D, ParameterClass::Object},
    {"sampler2d", ParameterType::Sampler2D, ParameterClass::Object},
    {"sampler3d", ParameterType::Sampler3D, ParameterClass::Object},
    {"samplercube", ParameterType::SamplerCube, ParameterClass::Object},
};

bool IsSampler(uint32_t type)
{
    return type >= ParameterType::Sampler && type <= ParameterType::SamplerCube;
}

// Relies on the texture types being consecutive values, 5 to 9.
bool IsTexture(uint32_t type)
{
    return type >= ParameterType::Texture && type <= ParameterType::TextureCube;
}

// Reads the grammar with a single position in the token list. Most methods start at the next
// unread token and leave the position after what they have read; errors are thrown and not
// recovered from, so a partly filled effect is not returned.
class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : mTokens(std::move(tokens)) {}

    EffectBinary Run()
    {
        while (Peek().kind != Token::End) {
            if (Peek().kind == Token::Identifier && Peek().text == "technique") {
                Next();
                mEffect.techniques.push_back(Technique());
            } else {
                // The parameter is added only after it has been read to its semicolon, so it
                // cannot refer to itself.
                mEffect.parameters.push_back(TopLevelParameter());
            }
        }
        return mEffect;
    }

private:
    const Token& Peek() const { return mTokens[mAt]; }
    // Returns the current token and moves on, but stays on the End token. That keeps Peek within
    // the list however often a caller goes on reading.
    const Token& Next() { return mTokens[mAt < mTokens.size() - 1 ? mAt++ : mAt]; }

    // Reports the line of the next unread token. Code that has already taken the offending token
    // throws with the line of the one before the position instead.
    [[noreturn]] void Fail(const std::string& what) const { throw CompileError(Peek().line, what); }

    bool Accept(const char* punctuation)
    {
        if (Peek().kind == Token::Punctuation && Peek().text == punctuation) {
            Next();
            return true;
        }
        return false;
    }

    void Expect(const char* punctuation)
    {
        if (!Accept(punctuation)) {
            Fail(std::string("'") + punctuation + "' expected" + Found());
        }
    }

    std::string Found() const
    {
        return Peek().kind == Token::End ? " at the end" : ", found \"" + Peek().text + "\"";
    }

    std::string Identifier()
    {
        if (Peek().kind != Token::Identifier) {
            Fail("a name expected" + Found());
        }
        return Next().text;
    }

    uint32_t Count()
    {
        // Digits only, which refuses 2.5 and 0x2 as array sizes and register indices.
        if (Peek().kind != Token::Number || Peek().text.find_first_not_of("0123456789") != std::string::npos) {
            Fail("a count expected" + Found());
        }
        return static_cast<uint32_t>(std::stoul(Next().text));
    }

    // A type name and its shape; false when the name is no type.
    bool Type(const std::string& name, bool rowMajor, EffectBinary::Parameter& p) const
    {
        const std::string lower = Lower(name);
        for (const TypeName& t : ObjectTypes) {
            if (lower == t.name) {
                // The whole parameter is replaced, so callers set the name and the other fields
                // after this call.
                p = EffectBinary::Object("", t.type);
                return true;
            }
        }
        for (const char* scalar : {"float", "int", "bool"}) {
            const size_t length = std::strlen(scalar);
            if (lower.compare(0, length, scalar) != 0) {
                continue;
            }
            // What follows the scalar name is the shape. For float4x3 it is 4x3, giving 4 rows and
            // 3 columns; for float it is empty and the defaults of 1 x 1 stay. A name such as
            // floaty fits no shape and ends up as no type.
            const std::string shape = lower.substr(length);
            p = EffectBinary::Parameter();
            p.type = scalar[0] == 'f' ? ParameterType::Float : scalar[0] == 'i' ? ParameterType::Int : ParameterType::Bool;
            if (shape.empty()) {
                return true;
            }
            if (shape.size() == 1 && shape[0] >= '1' && shape[0] <= '4') {
                p.parameterClass = ParameterClass::Vector;
                p.columns = static_cast<uint32_t>(shape[0] - '0');
                return true;
            }
            if (shape.size() == 3 && shape[1] == 'x' && shape[0] >= '1' && shape[0] <= '4' && shape[2] >= '1' &&
                shape[2] <= '4') {
                // D3DX keeps matrices by rows; column-major ones would be
                // transposed when set, which Wine's D3DX does not do.
                if (!rowMajor) {
                    throw CompileError(Peek().line, "matrices are declared row_major");
                }
                p.parameterClass = ParameterClass::MatrixRows;
                p.rows = static_cast<uint32_t>(shape[0] - '0');
                p.columns = static_cast<uint32_t>(shape[2] - '0');
                return true;
            }
        }
        return false;
    }

    EffectBinary::Parameter TopLevelParameter()
    {
        // The parts are read in a fixed order: qualifiers, type, name, array size, semantic,
        // annotations, initial value. The qualifiers uniform and shared are accepted and have no
        // effect.
        bool rowMajor = false;
        std::string typeName = Identifier();
        for (;;) {
            if (typeName == "row_major") {
                rowMajor = true;
            } else if (typeName == "static" || typeName == "const" || typeName == "column_major") {
                Fail("\"" + typeName + "\" parameters need the HLSL compiler");
            } else if (typeName != "uniform" && typeName != "shared") {
                break;
            }
            typeName = Identifier();
        }
        EffectBinary::Parameter p;
        if (!Type(typeName, rowMajor, p)) {
            Fail("unknown type \"" + typeName + "\" (HLSL functions and structures need the HLSL compiler)");
        }
        p.name = Identifier();
        // A function looks like a parameter up to this point, so it is caught here with a message
        // of its own instead of a missing semicolon.
        if (Peek().kind == Token::Punctuation && Peek().text == "(") {
            Fail("\"" + p.name + "\" is a function: shaders are written in asm blocks");
        }
        if (Accept("[")) {
            p.elements = Count();
            Expect("]");
        }
        if (Accept(":")) {
            p.semantic = Identifier();
        }
        if (Accept("<")) {
            p.annotations = Annotations();
        }
        if (Accept("=")) {
            Initializer(p);
        } else {
            Default(p);
        }
        Expect(";");
        // Names must be unique because states and the shaders' constant tables find their
        // parameter by name.
        for (const EffectBinary::Parameter& other : mEffect.parameters) {
            if (other.name == p.name) {
                Fail("\"" + p.name + "\" is declared twice");
            }
        }
        return p;
    }

    static void Default(EffectBinary::Parameter& p)
    {
        // Numeric parameters get zeros for their full size, so the written value matches the
        // shape. A float4 gWeights[2] would need 1 x 4 x 2 = 8 words. Objects hold no numeric
        // words.
        if (p.parameterClass != ParameterClass::Object) {
            p.value.assign(static_cast<size_t>(p.rows) * p.columns * std::max(1u, p.elements), 0u);
        }
    }

    void Initializer(EffectBinary::Parameter& p)
    {
        if (IsSampler(p.type)) {
            if (Identifier() != "sampler_state") {
                Fail("a sampler is initialised by a sampler_state block");
            }
            Expect("{");
            while (!Accept("}")) {
                // Reads the assignments with the same method as a pass; the argument limits it to
                // the states of a sampler.
                p.samplerStates.push_back(State(true));
            }
            return;
        }
        if (p.type == ParameterType::String) {
            if (Peek().kind != Token::String) {
                Fail("a string expected" + Found());
            }
            p.text = Next().text;
            return;
        }
        if (p.parameterClass == ParameterClass::Object) {
            Fail("a texture takes no initial value");
        }
        const size_t count = static_cast<size_t>(p.rows) * p.columns * std::max(1u, p.elements);
        std::vector<uint32_t> words;
        // Three forms are read: a list in braces, a constructor such as float4(...), or one bare
        // number.
        const bool braces = Accept("{");
        const bool constructor = !braces && Peek().kind == Token::Identifier;
        if (constructor) {
            EffectBinary::Parameter shape;
            const std::string name = Identifier();
            // The constructor must name a numeric type, but its shape is not compared with the
            // parameter's; the count of values below decides. Row-major is passed as true so that
            // matrix constructors need no qualifier.
            if (!Type(name, true, shape) || shape.parameterClass == ParameterClass::Object) {
                Fail("unknown constructor \"" + name + "\"");
            }
            Expect("(");
        }
        do {
            // Commas are taken only in the first two forms, and a number has to follow each, so a
            // trailing comma is refused.
            words.push_back(NumberWord(p.type));
        } while ((braces || constructor) && Accept(","));
        if (braces) {
            Expect("}");
        } else if (constructor) {
            Expect(")");
        }
        // Missing values are not filled in and a single one is not spread out: a float4 needs
        // exactly four.
        if (words.size() != count) {
            Fail("\"" + p.name + "\" takes " + std::to_string(count) + " values");
        }
        p.value = words;
    }

    // Reads one number, with its sign, into the 32-bit word for the given type: the bits of a
    // float, 0 or 1 for a bool, the signed value for an int.
    uint32_t NumberWord(uint32_t type)
    {
        const bool negative = Accept("-");
        if (Peek().kind == Token::Identifier && type == ParameterType::Bool) {
            const std::string word = Lower(Next().text);
            if (word != "true" && word != "false") {
                Fail("true or false expected");
            }
            return word == "true" ? 1u : 0u;
        }
        if (Peek().kind != Token::Number) {
            Fail("a number expected" + Found());
        }
        std::string text = Next().text;
        if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) {
            text.pop_back();
        }
        std::istringstream in(text);
        // The global locale may use a comma as the decimal point; the classic one reads 0.5 the
        // same everywhere.
        in.imbue(std::locale::classic());
        double value = 0;
        in >> value;
        // Reading must also reach the end of the text, or 12abc would pass as 12.
        if (in.fail() || !in.eof()) {
            throw CompileError(mTokens[mAt - 1].line, "\"" + text + "\" is not a number");
        }
        if (negative) {
            value = -value;
        }
        if (type == ParameterType::Float) {
            const float single = static_cast<float>(value);
            uint32_t word = 0;
            std::memcpy(&word, &single, 4);
            return word;
        }
        if (type == ParameterType::Bool) {
            return value != 0 ? 1u : 0u;
        }
        // Fractions are cut off towards zero, 2.7 giving 2, and negative values keep their two's
        // complement bits.
        return static_cast<uint32_t>(static_cast<int32_t>(value));
    }

    // Called after the opening bracket has been taken, and reads up to and including the closing
    // one. Each annotation needs an initial value and its own semicolon, and an empty list is
    // accepted.
    std::vector<EffectBinary::Parameter> Annotations()
    {
        std::vector<EffectBinary::Parameter> annotations;
        while (!Accept(">")) {
            EffectBinary::Parameter a;
            const std::string typeName = Identifier();
            if (!Type(typeName, true, a) || IsSampler(a.type) || IsTexture(a.type)) {
                Fail("annotations are numbers or strings");
            }
            a.name = Identifier();
            Expect("=");
            Initializer(a);
            Expect(";");
            annotations.push_back(a);
        }
        return annotations;
    }

    EffectBinary::Technique Technique()
    {
        EffectBinary::Technique technique;
        technique.name = Identifier();
        if (Accept("<")) {
            technique.annotations = Annotations();
        }
        Expect("{");
        while (!Accept("}")) {
            if (Identifier() != "pass") {
                // The name has already been taken, so the line comes from the token before the
                // position.
                throw CompileError(mTokens[mAt - 1].line, "a technique holds passes");
            }
            EffectBinary::Pass pass;
            pass.name = Identifier();
            if (Accept("<")) {
                pass.annotations = Annotations();
            }
            Expect("{");
            // States do not carry their lines, so the line of the first token in the pass stands
            // for all errors that BindConstants finds.
            const int line = Peek().line;
            while (!Accept("}")) {
                pass.states.push_back(State(false));
            }
            // Has to wait for the end of the pass, since a constant may be assigned before or
            // after the shader that it goes into.
            BindConstants(pass, line);
            technique.passes.push_back(pass);
        }
        return technique;
    }

    // The pass's shader constants and samplers become the constant tables
    // of its shaders, through which D3DX sets them from the parameters of
    // those names, as for compiled HLSL (Wine's D3DX sets only the first
    // register of a constant state).
    static void BindConstants(EffectBinary::Pass& pass, int line)
    {
        ConstantTable vertex;
        ConstantTable pixel;
        // The states that stay in the pass, in their order; constants and samplers are left out
        // because the tables replace them.
        std::vector<EffectBinary::State> kept;
        for (const EffectBinary::State& state : pass.states) {
            if (state.operation >= 0x94 && state.operation <= 0xA3) {
                // 0x9C is the first of the pixel shader's constant states.
                const bool pixelConstant = state.operation >= 0x9C;
                (pixelConstant ? pixel : vertex).Add(Constant(state, (state.operation - 0x94) % 8, line));
            } else if (state.operation == StateOperation::Sampler) {
                ConstantTable::Constant sampler;
                sampler.name = state.reference;
                sampler.registerSet = ConstantTable::Sampler;
                sampler.registerIndex = static_cast<uint16_t>(state.index);
                sampler.parameterClass = static_cast<uint16_t>(ParameterClass::Object);
                sampler.type = static_cast<uint16_t>(state.value.type);
                // Checked against the full index, before the entry with its 16-bit copy is added
                // to the table.
                if (state.index >= 16) {
                    throw CompileError(line, "samplers are s0 to s15 of the pixel shader");
                }
                pixel.Add(sampler);
            } else {
                kept.push_back(state);
            }
        }
        bool vertexShader = false;
        bool pixelShader = false;
        for (EffectBinary::State& state : kept) {
            if (state.operation == StateOperation::VertexShader) {
                vertexShader = true;
                // Without constants the code stays as assembled, with no empty table in it.
                state.shader = vertex.IsEmpty() ? state.shader : vertex.InsertInto(state.shader);
            } else if (state.operation == StateOperation::PixelShader) {
                pixelShader = true;
                state.shader = pixel.IsEmpty() ? state.shader : pixel.InsertInto(state.shader);
            }
        }
        // A table is stored inside shader code, so with no shader in the pass its assignments
        // would vanish without notice.
        if ((!vertex.IsEmpty() && !vertexShader) || (!pixel.IsEmpty() && !pixelShader)) {
            throw CompileError(line, "pass \"" + pass.name + "\" sets constants of a shader it does not set");
        }
        pass.states = kept;
    }

    // kind: F, B, I, the plain one, then 1 to 4 registers.
    static ConstantTable::Constant Constant(const EffectBinary::State& state, uint32_t kind, int line)
    {
        const EffectBinary::Parameter& p = state.value;
        const bool matrix = p.parameterClass == ParameterClass::MatrixRows;
        // A matrix takes one register per row, other shapes one, and arrays multiply that: a
        // float4x4 with two elements takes 8.
        const uint32_t registers = (matrix ? p.rows : 1u) * std::max(1u, p.elements);
        // Kinds 4 to 7 allow 1 to 4 registers, and fewer may be used. A float4x4 fits
        // VertexShaderConstant4 (kind 7, 7 - 3 = 4) but not VertexShaderConstant1 (kind 4, 4 - 3 =
        // 1). The kinds below 4 set no limit.
        if (kind >= 4 && registers > kind - 3) {
            throw CompileError(line, "\"" + state.reference + "\" takes " + std::to_string(registers) +
                                         " registers, more than its state sets");
        }
        // Apart from the kinds for bool and int, every kind sets float registers. The types must
        // match exactly, as nothing is converted.
        const uint32_t type = kind == 1 ? ParameterType::Bool : kind == 2 ? ParameterType::Int : ParameterType::Float;
        if (p.type != type) {
            throw CompileError(line, "\"" + state.reference + "\" is not of the type its state sets");
        }
        ConstantTable::Constant c;
        c.name = state.reference;
        c.registerSet = kind == 1 ? ConstantTable::Bool : kind == 2 ? ConstantTable::Int4 : ConstantTable::Float4;
        c.registerIndex = static_cast<uint16_t>(state.index);
        c.registerCount = static_cast<uint16_t>(registers);
        c.parameterClass = static_cast<uint16_t>(p.parameterClass);
        c.type = static_cast<uint16_t>(p.type);
        c.rows = static_cast<uint16_t>(p.rows);
        c.columns = static_cast<uint16_t>(p.columns);
        // The parameter uses 0 for no array, while the table counts one element.
        c.elements = static_cast<uint16_t>(std::max(1u, p.elements));
        return c;
    }

    const StateName& FindState(const std::string& name, bool inSampler) const
    {
        const std::string lower = Lower(name);
        for (const StateName& state : StateNames) {
            const bool samplerKind = state.kind == StateName::Texture || state.kind == StateName::SamplerState;
            // Texture and the sampler states are found only inside sampler_state, the others only
            // in a pass, so a known name in the wrong place is refused like an unknown one.
            if (lower == state.name && samplerKind == inSampler) {
                return state;
            }
        }
        throw CompileError(mTokens[mAt - 1].line, "the state \"" + name + "\" is not supported " +
                                                      (inSampler ? "in a sampler_state" : "in a pass"));
    }

    // Sees only the parameters read so far, so a declaration further down the text is not found.
    const EffectBinary::Parameter& Referenced(const std::string& name) const
    {
        for (const EffectBinary::Parameter& p : mEffect.parameters) {
            if (p.name == name) {
                return p;
            }
        }
        throw CompileError(mTokens[mAt - 1].line, "no parameter \"" + name + "\"");
    }

    // <name> or (name): the state takes the parameter's value.
    void Reference(EffectBinary::State& state)
    {
        const bool angle = Accept("<");
        if (!angle) {
            Expect("(");
        }
        state.reference = Identifier();
        // The closing mark must match the opening one; <name) is refused.
        Expect(angle ? ">" : ")");
        // A copy, which keeps the type, shape and value for the checks in State and Constant.
        // Name, semantic, annotations and sampler states belong to the parameter itself and are
        // cleared, leaving the link to it in reference.
        EffectBinary::Parameter shape = Referenced(state.reference);
        shape.name.clear();
        shape.semantic.clear();
        shape.annotations.clear();
        shape.samplerStates.clear();
        shape.text.clear();
        state.value = shape;
    }

    EffectBinary::State State(bool inSampler)
    {
        // The result refers to the static table and not to the temporary name, so it stays valid
        // for the whole method.
        const StateName& name = FindState(Identifier(), inSampler);
        EffectBinary::State state;
        state.operation = name.operation;
        if (Accept("[")) {
            state.index = Count();
            Expect("]");
        }
        Expect("=");
        switch (name.kind) {
        case StateName::Shader: {
            if (Peek().kind != Token::Asm) {
                Fail("shaders are written in asm blocks");
            }
            const Token& block = Next();
            state = name.operation == StateOperation::VertexShader ? EffectBinary::VertexShader({})
                                                                   : EffectBinary::PixelShader({});
            // Passing the block's line makes the assembler report errors by their place in the
            // effect text.
            state.shader = ShaderAssembler::Assemble(block.text, block.line);
            // Byte 2 of the version token, which is stored low byte first, tells the shaders
            // apart: 0xFFFF0200 has 0xFF there, and 0xFFFE0200 has 0xFE.
            const bool pixel = state.shader[2] == 0xFF;
            if (pixel != (name.operation == StateOperation::PixelShader)) {
                throw CompileError(block.line, std::string("a ") + (pixel ? "pixel" : "vertex") + " shader for " +
                                                   name.name);
            }
            break;
        }
        case StateName::Constant:
            Reference(state);
            if (state.value.parameterClass == ParameterClass::Object) {
                Fail("shader constants come from numeric parameters");
            }
            break;
        case StateName::Texture:
            Reference(state);
            if (!IsTexture(state.value.type)) {
                Fail("the texture state takes a texture parameter");
            }
            break;
        case StateName::Sampler:
            Reference(state);
            if (!IsSampler(state.value.type)) {
                Fail("the sampler state takes a sampler parameter");
            }
            break;
        case StateName::SamplerState: {
            // Sampler state values are stored as one unnamed int, whether the text gives a name or
            // a number: LINEAR and 2 give the same word.
            state.value = EffectBinary::Int("", 0);
            if (Peek().kind == Token::Identifier) {
                const auto value = StateValues.find(Lower(Peek().text));
                if (value == StateValues.end()) {
                    // Fails before the token is taken, so that both the message and the line are
                    // those of the unknown value.
                    Fail("unknown value \"" + Peek().text + "\"");
                }
                Next();
                state.value.value = {value->second};
            } else {
                state.value.value = {NumberWord(ParameterType::Int)};
            }
            break;
        }
        }
        Expect(";");
        return state;
    }

    std::vector<Token> mTokens;
    size_t mAt = 0;
    // Grows as declarations are completed, and also serves as the symbol table for duplicate
    // checks and references.
    EffectBinary mEffect;
};

}  // namespace

EffectBinary EffectCompiler::Compile(const std::string& text)
{
    // The preprocessed text is a temporary that lives until the end of this statement, long enough
    // for the Lexer that refers to it.
    return Parser(Lexer(Preprocess(text)).Run()).Run();
}

// Stops after the tokens, so the effect's grammar is not checked and the blocks are not assembled.
// Blocks in inactive sections are not reported, as their lines are blank by then.
std::vector<EffectCompiler::AsmBlock> EffectCompiler::FindAsmBlocks(const std::string& text)
{
    std::vector<AsmBlock> blocks;
    for (const Token& token : Lexer(Preprocess(text)).Run()) {
        if (token.kind == Token::Asm) {
            // The line is that of the opening brace, the same start that State passes to the
            // assembler.
            blocks.push_back({token.text, token.line});
        }
    }
    return blocks;
}

}  // namespace zvfx
