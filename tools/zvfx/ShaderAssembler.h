#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zvfx {

// A fault in an effect or shader text, with the line it was found on.
class CompileError : public std::runtime_error
{
public:
    CompileError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), mLine(line)
    {
    }
    int GetLine() const { return mLine; }

private:
    int mLine;
};

// Assembles vs_2_0 and ps_2_0 shader text into Direct3D 9 shader code,
// token for token as D3DXAssembleShader writes it: the version, the input
// declarations, the sampler declarations, the constant definitions, the
// instructions in their order, the end token. Written in that order (as
// the built-in effects are) the text means the same to every assembler.
// Comments run from ';' or "//" to the end of the line. firstLine numbers
// the text's first line in error messages.
class ShaderAssembler
{
public:
    static std::vector<uint8_t> Assemble(const std::string& text, int firstLine = 1);
};

}  // namespace zvfx
