/*
 * Assembles the text of one vs_2_0 or ps_2_0 shader into Direct3D 9 bytecode, a sequence of 32-bit
 * words returned as bytes. The version line comes first and fixes the profile, which decides the
 * instructions, registers and declarations accepted afterwards. Each later line that isn't blank
 * goes to the handler for declarations, constant definitions or instructions, and these append
 * finished words to separate lists that are joined at the end. The current line number is kept in
 * step with the text, so a CompileError can name the line at fault.
 */
#include "ShaderAssembler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <locale>
#include <sstream>

namespace zvfx {

namespace {

// Register types of the token format.
enum RegisterType : uint32_t
{
    Temp = 0,
    Input = 1,
    Const = 2,
    Texture = 3,
    RastOut = 4,
    AttrOut = 5,
    TexCrdOut = 6,
    ConstInt = 7,
    ColorOut = 8,
    DepthOut = 9,
    // The first type that doesn't fit in three bits, so RegisterToken has to store a type in two
    // separate fields.
    SamplerRegister = 10,
    ConstBool = 14,
};

constexpr uint32_t OpNop = 0;
constexpr uint32_t OpDcl = 31;
constexpr uint32_t OpDef = 81;
constexpr uint32_t EndToken = 0x0000FFFF;
constexpr uint32_t ParameterBit = 0x80000000u;
constexpr uint32_t FullMask = 0xF;
// Two bits per component with x lowest: 11 10 01 00 in binary reads as w, z, y, x, so each
// component selects itself.
constexpr uint32_t IdentitySwizzle = 0xE4;
// Saturate and PartialPrecision are flags of a destination word, while Negate belongs to a source
// word.
constexpr uint32_t Saturate = 1u << 20;
constexpr uint32_t PartialPrecision = 2u << 20;
constexpr uint32_t Negate = 1u << 24;

struct Opcode
{
    const char* name;
    // May hold more than the opcode number: texldp and texldb share 66 with texld and differ in
    // the control bits from bit 16 up.
    uint32_t code;
    // Counts only the operands after the destination, so mad has 3 here but takes 4 in the text.
    int sources;
    bool vertex;
    bool pixel;
};

// The arithmetic and texture instructions of the two profiles.
const Opcode Opcodes[] = {
    {"nop", 0, 0, true, true},      {"mov", 1, 1, true, true},      {"add", 2, 2, true, true},
    {"sub", 3, 2, true, true},      {"mad", 4, 3, true, true},      {"mul", 5, 2, true, true},
    {"rcp", 6, 1, true, true},      {"rsq", 7, 1, true, true},      {"dp3", 8, 2, true, true},
    {"dp4", 9, 2, true, true},      {"min", 10, 2, true, true},     {"max", 11, 2, true, true},
    {"slt", 12, 2, true, false},    {"sge", 13, 2, true, false},    {"exp", 14, 1, true, true},
    {"log", 15, 1, true, true},     {"lit", 16, 1, true, false},    {"dst", 17, 2, true, false},
    {"lrp", 18, 3, true, true},     {"frc", 19, 1, true, true},     {"m4x4", 20, 2, true, true},
    {"m4x3", 21, 2, true, true},    {"m3x4", 22, 2, true, true},    {"m3x3", 23, 2, true, true},
    {"m3x2", 24, 2, true, true},    {"pow", 32, 2, true, true},     {"crs", 33, 2, true, true},
    {"abs", 35, 1, true, true},     {"nrm", 36, 1, true, true},     {"texkill", 65, 0, false, true},
    {"texld", 66, 2, false, true},  {"texldp", 66 | (1u << 16), 2, false, true},
    {"texldb", 66 | (2u << 16), 2, false, true},                    {"cmp", 88, 3, false, true},
    {"dp2add", 90, 3, false, true},
};

// Usage names of vertex inputs. The codes are stored because they aren't consecutive: 8 has no
// entry.
struct Usage
{
    const char* name;
    uint32_t code;
};

const Usage Usages[] = {
    {"position", 0}, {"blendweight", 1}, {"blendindices", 2}, {"normal", 3},  {"psize", 4},
    {"texcoord", 5}, {"tangent", 6},     {"binormal", 7},     {"positiont", 9}, {"color", 10},
    {"fog", 11},     {"depth", 12},
};

// Texture kinds that a sampler declaration can name. Declaration shifts the code to bit 27 of the
// word after the instruction.
struct SamplerKind
{
    const char* name;
    uint32_t code;
};

const SamplerKind SamplerKinds[] = {{"2d", 2}, {"cube", 3}, {"volume", 4}};

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Packs a register into a parameter word: the low three bits of the type go to bits 28 to 30, the
// upper two to bits 11 and 12, and the number to the low eleven. For s3, type 10 splits into 2 and
// 8, giving 0xA0000803. Masks, swizzles and modifiers are left zero for the caller to add.
uint32_t RegisterToken(uint32_t type, uint32_t number)
{
    return ParameterBit | ((type & 7u) << 28) | ((type & 0x18u) << 8) | (number & 0x7FFu);
}

class Assembler
{
public:
    // One parsed operand. The components keep the order they were written in, 0 to 3 for x to w,
    // and stay empty without a suffix; Mask and Swizzle read the same list by different rules.
    struct Register
    {
        uint32_t type = Temp;
        uint32_t number = 0;
        std::vector<uint32_t> components;
        bool negate = false;
    };

    struct RegisterName
    {
        const char* prefix;
        uint32_t type;
        // For numbered registers the first number out of range; for the output names that take no
        // digits, the register number itself.
        uint32_t limit;
        bool vertex;
        bool pixel;
    };

    // Only a reference to the text is kept, so the string must outlive the assembler.
    Assembler(const std::string& text, int firstLine) : mText(text), mLine(firstLine) {}

    std::vector<uint8_t> Run()
    {
        std::vector<std::string> lines = Lines();
        size_t i = 0;
        // Leading blank lines still count, so mLine stands on the version line when the loop ends.
        for (; i < lines.size() && Blank(lines[i]); ++i) {
            ++mLine;
        }
        if (i == lines.size()) {
            throw CompileError(mLine, "shader text without a version");
        }
        Version(Trim(lines[i]));
        for (++i, ++mLine; i < lines.size(); ++i, ++mLine) {
            if (!Blank(lines[i])) {
                Statement(Trim(lines[i]));
            }
        }
        // The output order is fixed here, not by the text: a dcl or def written after an
        // instruction still lands ahead of the code. The version word must be first and the end
        // token last.
        std::vector<uint32_t> words = {mVersion};
        words.insert(words.end(), mInputs.begin(), mInputs.end());
        words.insert(words.end(), mSamplers.begin(), mSamplers.end());
        words.insert(words.end(), mDefinitions.begin(), mDefinitions.end());
        words.insert(words.end(), mCode.begin(), mCode.end());
        words.push_back(EndToken);
        std::vector<uint8_t> bytes(words.size() * 4);
        // The words are copied in the machine's own byte order, so on a little-endian host the low
        // byte comes first.
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }

private:
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::string line;
        std::istringstream in(mText);
        while (std::getline(in, line)) {
            // Either mark starts a comment. A missing one is npos, the largest value, so std::min
            // picks the earlier mark present, or keeps the whole line if there is none. Lines left
            // empty are still returned, to keep the line count right.
            const size_t semicolon = line.find(';');
            const size_t slashes = line.find("//");
            line = line.substr(0, std::min(semicolon, slashes));
            lines.push_back(line);
        }
        return lines;
    }

    static bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

    // The line must not be blank: with no character to find, substr would throw std::out_of_range.
    // Callers test with Blank first.
    static std::string Trim(const std::string& line)
    {
        const size_t first = line.find_first_not_of(" \t\r");
        const size_t last = line.find_last_not_of(" \t\r");
        return line.substr(first, last - first + 1);
    }

    // Marked noreturn so that functions returning a value, such as ParseUsage, can end in a call
    // to it.
    [[noreturn]] void Fail(const std::string& what) const { throw CompileError(mLine, what); }

    void Version(const std::string& line)
    {
        const std::string version = Lower(line);
        if (version == "vs_2_0") {
            // The upper half tells a vertex shader (FFFE) from a pixel shader (FFFF); the lower
            // half is version 2.0.
            mVersion = 0xFFFE0200;
            mPixel = false;
        } else if (version == "ps_2_0") {
            mVersion = 0xFFFF0200;
            mPixel = true;
        } else {
            Fail("unsupported shader version \"" + line + "\" (vs_2_0 and ps_2_0 assemble)");
        }
    }

    void Statement(const std::string& line)
    {
        const size_t space = line.find_first_of(" \t");
        const std::string head = Lower(line.substr(0, space));
        const std::vector<std::string> operands = Operands(space == std::string::npos ? "" : line.substr(space));
        // Only the prefix is compared because the usage or sampler kind is part of the same word,
        // as in dcl_texcoord0.
        if (head.compare(0, 3, "dcl") == 0) {
            Declaration(head, operands);
        } else if (head == "def") {
            Definition(operands);
        } else {
            Instruction(head, operands);
        }
    }

    static std::vector<std::string> Operands(const std::string& text)
    {
        std::vector<std::string> operands;
        std::string operand;
        std::istringstream in(text);
        while (std::getline(in, operand, ',')) {
            // Drops whitespace inside an operand as well as around it, so "- c0" becomes "-c0" and
            // the register parser needn't handle spaces.
            operand.erase(std::remove_if(operand.begin(), operand.end(),
                                         [](unsigned char c) { return std::isspace(c) != 0; }),
                          operand.end());
            operands.push_back(operand);
        }
        return operands;
    }

    void Declaration(const std::string& head, const std::vector<std::string>& operands)
    {
        if (operands.size() != 1) {
            Fail("a declaration names one register");
        }
        // "dcl" gives an empty suffix and "dcl_2d" gives "2d". A word such as "dclx" gives "x" and
        // is refused next, as it lacks the underscore.
        const std::string suffix = head.size() > 3 && head[3] == '_' ? head.substr(4) : head.substr(3);
        if (!suffix.empty() && head[3] != '_') {
            Fail("unknown instruction \"" + head + "\"");
        }
        // Sampler kinds are tried before usages, so dcl_2d in a vertex shader gets the sampler
        // message instead of an unknown usage.
        for (const SamplerKind& kind : SamplerKinds) {
            if (suffix == kind.name) {
                Register reg = ParseRegister(operands[0]);
                if (!mPixel || reg.type != SamplerRegister || !reg.components.empty() || reg.negate) {
                    Fail("dcl_" + suffix + " declares a sampler register s# of a pixel shader");
                }
                // The 2 at bit 24 is the number of words that follow the instruction word, which
                // isn't counted itself.
                mSamplers.insert(mSamplers.end(), {OpDcl | (2u << 24), ParameterBit | (kind.code << 27),
                                                   RegisterToken(SamplerRegister, reg.number) | (FullMask << 16)});
                return;
            }
        }
        uint32_t usage = ParameterBit;
        if (mPixel) {
            if (!suffix.empty()) {
                Fail("ps_2_0 declares its inputs without a usage");
            }
        } else {
            usage |= ParseUsage(suffix);
        }
        const Register reg = ParseRegister(operands[0]);
        // A pixel shader may declare v# and t#, a vertex shader only v#.
        if (reg.negate || (mPixel ? reg.type != Input && reg.type != Texture : reg.type != Input)) {
            Fail("a declaration names an input register");
        }
        const uint32_t mask = Mask(reg, operands[0]);
        // In a vertex shader, "dcl_texcoord1 v2" becomes 0x0200001F, 0x80010005 and 0x900F0002:
        // the instruction, usage 5 with index 1, and input 2 with a full mask.
        mInputs.insert(mInputs.end(), {OpDcl | (2u << 24), usage, RegisterToken(reg.type, reg.number) | (mask << 16)});
    }

    uint32_t ParseUsage(const std::string& suffix) const
    {
        // Walks back over the trailing digits to split name from index: "texcoord1" gives
        // "texcoord" and 1, while "position" has no digits and gets index 0.
        size_t digits = suffix.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(suffix[digits - 1])) != 0) {
            --digits;
        }
        const std::string name = suffix.substr(0, digits);
        const uint32_t index = digits < suffix.size() ? static_cast<uint32_t>(std::stoul(suffix.substr(digits))) : 0;
        for (const Usage& usage : Usages) {
            // An index of 16 or more matches no entry, so it ends in the same error as an unknown
            // name.
            if (name == usage.name && index < 16) {
                return usage.code | (index << 16);
            }
        }
        Fail("unknown declaration usage \"" + suffix + "\"");
    }

    void Definition(const std::vector<std::string>& operands)
    {
        if (operands.size() != 5) {
            Fail("def takes a constant register and four values");
        }
        const Register reg = ParseRegister(operands[0]);
        if (reg.type != Const || !reg.components.empty() || reg.negate) {
            Fail("def defines a float constant register c#");
        }
        // Five words follow: the register and its four values, each stored as the bits of a float.
        mDefinitions.insert(mDefinitions.end(), {OpDef | (5u << 24), RegisterToken(Const, reg.number) | (FullMask << 16)});
        for (size_t i = 1; i < 5; ++i) {
            mDefinitions.push_back(FloatWord(operands[i]));
        }
    }

    uint32_t FloatWord(const std::string& text) const
    {
        // As D3DX reads them: a double in the classic locale, then a float.
        std::istringstream in(text);
        // Keeps the decimal point a dot whatever the global locale is.
        in.imbue(std::locale::classic());
        double value = 0;
        in >> value;
        // The number must reach the end of the text: "1.5x" leaves a character unread and fails,
        // and so does an empty operand.
        if (in.fail() || !in.eof()) {
            Fail("\"" + text + "\" is not a number");
        }
        const float single = static_cast<float>(value);
        uint32_t word = 0;
        // Copies the bits rather than converting the value: 1.0 becomes 0x3F800000.
        std::memcpy(&word, &single, 4);
        return word;
    }

    void Instruction(const std::string& head, const std::vector<std::string>& operands)
    {
        std::string name = head;
        uint32_t modifiers = 0;
        // Strips suffixes from the end until none is left, so mad_sat_pp and mad_pp_sat give the
        // same flags. In a vertex shader _pp stays on the name, and the lookup then fails.
        for (;;) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, "_sat") == 0) {
                modifiers |= Saturate;
                name.resize(name.size() - 4);
            } else if (mPixel && name.size() > 3 && name.compare(name.size() - 3, 3, "_pp") == 0) {
                modifiers |= PartialPrecision;
                name.resize(name.size() - 3);
            } else {
                break;
            }
        }
        const Opcode* opcode = nullptr;
        for (const Opcode& candidate : Opcodes) {
            // An instruction of the other profile doesn't match, so texld in a vertex shader is
            // reported as unknown.
            if (name == candidate.name && (mPixel ? candidate.pixel : candidate.vertex)) {
                opcode = &candidate;
            }
        }
        if (opcode == nullptr) {
            Fail("unknown instruction \"" + head + "\" in " + (mPixel ? "ps_2_0" : "vs_2_0"));
        }
        // texkill names its register as the destination and has no sources.
        const size_t expected = static_cast<size_t>(opcode->sources) + (opcode->code == OpNop ? 0 : 1);
        if (operands.size() != expected) {
            Fail(std::string(opcode->name) + " takes " + std::to_string(expected) + " operands");
        }
        // Each operand becomes exactly one word, so the operand count is also the length stored at
        // bit 24: mad gives 0x04000004.
        mCode.push_back(opcode->code | (static_cast<uint32_t>(expected) << 24));
        if (expected == 0) {
            return;
        }
        const Register dst = ParseRegister(operands[0]);
        if (dst.negate) {
            Fail("a destination takes no sign");
        }
        CheckDestination(dst);
        // The instruction's modifiers go into the destination word, not the instruction word. For
        // "mad_sat r0.xyz, ..." it is 0x80170000: mask 7 at bit 16 and the saturate flag at bit
        // 20.
        mCode.push_back(RegisterToken(dst.type, dst.number) | (Mask(dst, operands[0]) << 16) | modifiers);
        for (size_t i = 1; i < operands.size(); ++i) {
            const Register src = ParseRegister(operands[i]);
            // Sources carry a swizzle where the destination has its mask. A sampler is an ordinary
            // source here: s0 in texld gets the identity swizzle and becomes 0xA0E40800.
            mCode.push_back(RegisterToken(src.type, src.number) | (Swizzle(src) << 16) | (src.negate ? Negate : 0u));
        }
    }

    void CheckDestination(const Register& dst) const
    {
        static const uint32_t vertexTargets[] = {Temp, RastOut, AttrOut, TexCrdOut};
        // Texture is listed because texkill can name a t# register in the destination place.
        static const uint32_t pixelTargets[] = {Temp, ColorOut, DepthOut, Texture};
        const uint32_t* first = mPixel ? std::begin(pixelTargets) : std::begin(vertexTargets);
        const uint32_t* last = mPixel ? std::end(pixelTargets) : std::end(vertexTargets);
        if (std::find(first, last, dst.type) == last) {
            Fail("that register cannot be written");
        }
    }

    Register ParseRegister(const std::string& operand) const
    {
        // Longer prefixes first, so that "oPos" is not read as "o".
        static const RegisterName names[] = {
            {"opos", RastOut, 0, true, false}, {"ofog", RastOut, 1, true, false}, {"opts", RastOut, 2, true, false},
            {"odepth", DepthOut, 0, false, true}, {"od", AttrOut, 2, true, false}, {"ot", TexCrdOut, 8, true, false},
            {"oc", ColorOut, 4, false, true},  {"r", Temp, 32, true, true},      {"v", Input, 16, true, true},
            {"c", Const, 256, true, true},     {"t", Texture, 8, false, true},   {"s", SamplerRegister, 16, false, true},
            {"i", ConstInt, 16, true, true},   {"b", ConstBool, 16, true, true},
        };
        Register reg;
        std::string text = Lower(operand);
        // The sign is removed before the name is matched and only recorded; callers that can't
        // take one refuse it.
        if (!text.empty() && text[0] == '-') {
            reg.negate = true;
            text.erase(0, 1);
        }
        const size_t dot = text.find('.');
        const std::string base = text.substr(0, dot);
        bool found = false;
        for (const RegisterName& name : names) {
            const size_t prefix = std::strlen(name.prefix);
            // Registers of the other profile are passed over, so t0 in a vertex shader ends as an
            // unknown register.
            if (base.compare(0, prefix, name.prefix) != 0 || !(mPixel ? name.pixel : name.vertex)) {
                continue;
            }
            const std::string digits = base.substr(prefix);
            const bool fixed = name.type == RastOut || (name.type == DepthOut);
            // A fixed name must have nothing after it, and a numbered one needs digits only, so
            // "opos1" and a bare "c" both match no entry.
            if (fixed ? !digits.empty()
                      : digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            reg.type = name.type;
            // "ofog" takes number 1 from the table, while "c12" takes 12 from its digits.
            reg.number = fixed ? name.limit : static_cast<uint32_t>(std::stoul(digits));
            // Fails at once instead of trying further names, so r32 is reported as out of range,
            // not as unknown.
            if (!fixed && reg.number >= name.limit) {
                Fail("register \"" + operand + "\" is out of range");
            }
            found = true;
            break;
        }
        if (!found) {
            Fail("unknown register \"" + operand + "\"");
        }
        if (dot != std::string::npos) {
            // A dot with nothing after it still gets here and is refused as bad components.
            Components(text.substr(dot + 1), reg, operand);
        }
        return reg;
    }

    void Components(const std::string& components, Register& reg, const std::string& operand) const
    {
        if (components.empty() || components.size() > 4) {
            Fail("bad components in \"" + operand + "\"");
        }
        for (char c : components) {
            // Both letter sets map to 0 to 3 by position, so ".bgr" yields 2, 1, 0. The text is
            // already in lower case.
            const char* letters = std::strchr("xyzw", c) != nullptr ? "xyzw" : "rgba";
            const char* at = std::strchr(letters, c);
            if (at == nullptr) {
                Fail("bad components in \"" + operand + "\"");
            }
            reg.components.push_back(static_cast<uint32_t>(at - letters));
        }
    }

    // The components as a write mask: each once, in order.
    uint32_t Mask(const Register& reg, const std::string& operand) const
    {
        if (reg.components.empty()) {
            return FullMask;
        }
        uint32_t mask = 0;
        for (size_t i = 0; i < reg.components.size(); ++i) {
            // Requiring a strict increase rejects repeats as well as wrong order: ".xz" gives mask
            // 5, while ".zx" and ".xx" fail.
            if (i > 0 && reg.components[i] <= reg.components[i - 1]) {
                Fail("\"" + operand + "\" takes a write mask, components in order");
            }
            mask |= 1u << reg.components[i];
        }
        return mask;
    }

    // The components as a swizzle, the last one repeated.
    static uint32_t Swizzle(const Register& reg)
    {
        if (reg.components.empty()) {
            return IdentitySwizzle;
        }
        uint32_t swizzle = 0;
        for (size_t i = 0; i < 4; ++i) {
            // Past the end of the list the index stays on the last component: ".yz" is read as y,
            // z, z, z and gives 0xA9.
            swizzle |= reg.components[std::min(i, reg.components.size() - 1)] << (2 * i);
        }
        return swizzle;
    }

    const std::string& mText;
    // Line of the statement being read, counted from the caller's first line; Fail reports it.
    int mLine;
    uint32_t mVersion = 0;
    bool mPixel = false;
    // Holds v# and t# declarations; samplers have their own list so that they follow all of these
    // in the output.
    std::vector<uint32_t> mInputs;
    std::vector<uint32_t> mSamplers;
    std::vector<uint32_t> mDefinitions;
    std::vector<uint32_t> mCode;
};

}  // namespace

std::vector<uint8_t> ShaderAssembler::Assemble(const std::string& text, int firstLine)
{
    // A new assembler for each call, so no state carries over between shaders. firstLine is the
    // number given to the text's first line, which lets errors point into a larger source that
    // contains the shader.
    return Assembler(text, firstLine).Run();
}

}  // namespace zvfx
