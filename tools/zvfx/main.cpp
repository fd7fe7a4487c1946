// zvfx <effect text> <binary>: compiles the Direct3D 9 part of an effect
// text into D3DX's compiled effect layout.
// zvfx --check <effect text> <binary>: exits 1 when the binary is not what
// the text compiles to.

#include "EffectCompiler.h"
#include "ShaderAssembler.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Binary mode matters for both uses: the shader text keeps its line endings, and the stored binary
// reaches the comparison byte for byte. A file that cannot be opened throws, which main reports
// with exit code 1.
std::string Read(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(std::string("cannot read ") + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv)
{
    // The flag counts only with all three arguments present. With two, as in "zvfx --check a.bin",
    // "--check" is taken as the text path.
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 && !check) {
        std::fprintf(stderr, "usage: zvfx [--check] <effect text> <binary>\n");
        return 2;
    }
    const char* textPath = argv[check ? 2 : 1];
    const char* binaryPath = argv[check ? 3 : 2];
    try {
        // Compiling comes before the output is opened, so a faulty text leaves an existing binary
        // untouched.
        const std::vector<uint8_t> bytes = zvfx::EffectCompiler::Compile(Read(textPath)).Build();
        if (check) {
            const std::string stored = Read(binaryPath);
            // Sizes are compared first, so memcmp never reads past the end of a shorter stored
            // file.
            if (stored.size() != bytes.size() || std::memcmp(stored.data(), bytes.data(), bytes.size()) != 0) {
                std::fprintf(stderr, "zvfx: %s is not what %s compiles to: rebuild the effect binaries\n", binaryPath,
                             textPath);
                return 1;
            }
            return 0;
        }
        std::ofstream out(binaryPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open ends up here too, since writing to a failed stream leaves it failed.
        if (!out) {
            std::fprintf(stderr, "zvfx: cannot write %s\n", binaryPath);
            return 1;
        }
        std::printf("%s: %zu bytes\n", binaryPath, bytes.size());
        return 0;
    } catch (const zvfx::CompileError& e) {
        // CompileError derives from std::runtime_error, so its handler must stand before the
        // general one or the line number would be lost.
        std::fprintf(stderr, "%s(%d): %s\n", textPath, e.GetLine(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zvfx: %s\n", e.what());
    }
    return 1;
}
