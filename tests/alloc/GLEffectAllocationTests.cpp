/*
 * Runs the effect-text reader on fixed texts while allocations fail one after another. For each
 * case, ExpectEachFailingRun receives Run as a callback; Run passes the failing number on to
 * RunFailingAt with a lambda that reads the text and writes a description into the digest. A
 * refused text also ends up in the digest, so it can be compared like any other result.
 */
#include "../fuzz/GLEffectEntryPoints.h"
#include "AllocationLoop.h"

#include "Base/Exception.h"
#include "Device/OpenGL/GLEffectReader.h"

#include <gtest/gtest.h>

#include <string>

// The effect-text reader with the first, the second, ... allocation
// failing, until a run makes no failing allocation. Every run must end with
// the clean run's description (the refusal of a broken text included) or
// with std::bad_alloc / zv::OutOfMemoryException, and give back every block.

namespace {

struct EffectCase
{
    const char* name;
    const char* text;
};

// The first text repeats the parameter gWorld and nests objects and arrays several levels deep,
// the second has shader sections alone, and the third has a pass naming a pixel shader, "missing",
// that its pixelShaders list lacks.
const EffectCase kCases[] = {
    {"WithMetadata",
     "#ifdef ZV_FXC_METADATA\n"
     "{\"vertexShaders\": [\"vs\"], \"pixelShaders\": [\"ps\"],\n"
     " \"techniques\": [{\"name\": \"T\", \"passes\": [{\"name\": \"P\", \"vertexShader\": \"vs\",\n"
     "   \"pixelShader\": \"ps\", \"status\": [\"x\"], \"future\": {\"a\": [1]},\n"
     "   \"annotations\": [{\"type\": \"float4\", \"name\": \"A\", \"value\": \"1,2,3,4\"}]}],\n"
     "   \"annotations\": [{\"type\": \"string\", \"name\": \"Script\", \"value\": \"Draw=Geometry;\"}]}],\n"
     " \"parameters\": [{\"name\": \"gWorld\", \"semantic\": \"WORLD\"},\n"
     "   {\"name\": \"gWorld\", \"annotations\": [{\"type\": \"int\", \"name\": \"B\", \"value\": \"0x10\"}]}]}\n"
     "#endif\n"
     "#ifdef ZV_GLSL_VERTEX_vs\nvoid main() {}\n#endif\n"
     "#ifdef ZV_GLSL_FRAGMENT_ps\nvoid main() {}\n#endif\n"},
    {"WithoutMetadata",
     "#ifdef ZV_GLSL_VERTEX_Main\nvoid main() {}\n#endif\n#ifdef ZV_GLSL_FRAGMENT_Main\nvoid main() {}\n#endif\n"},
    {"Refused",
     "#ifdef ZV_FXC_METADATA\n{\"vertexShaders\": [\"vs\"], \"pixelShaders\": [\"ps\"], \"techniques\": [{\"name\": \"T\","
     " \"passes\": [{\"name\": \"P\", \"vertexShader\": \"vs\", \"pixelShader\": \"missing\"}]}], \"parameters\": []}\n"
     "#endif\n#ifdef ZV_GLSL_VERTEX_vs\n#endif\n#ifdef ZV_GLSL_FRAGMENT_ps\n#endif\n"},
};

class GLEffectAllocationTest : public ::testing::TestWithParam<EffectCase>
{
protected:
    zvtest::RunResult Run(long failAt)
    {
        // Copied before RunFailingAt is called, so the lambda that runs under failure only refers
        // to the text and does not allocate for the copy.
        const std::string text = GetParam().text;
        return zvtest::RunFailingAt(failAt, [&text](std::string& digest) {
            // Only the refusal is turned into text. An allocation failure is not caught here and
            // leaves the lambda as an exception.
            try {
                zv::fuzz::DescribeGLEffect(zv::Driver::GLEffectReader::Read(text.data(), text.size(), nullptr),
                                           digest);
            } catch (const zv::KeyNotFoundException&) {
                digest.append("KeyNotFoundException");
            }
        });
    }
};

TEST_P(GLEffectAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    zvtest::RunResult clean;
    // The empty lambda means that this test adds no check of its own to the runs.
    zvtest::ExpectEachFailingRun([this](long failAt) { return Run(failAt); }, [] {}, clean);
    // A fatal failure in the helper returns from the helper alone, so the test must ask before it
    // relies on the values in clean.
    if (!HasFatalFailure()) {
        RecordProperty("allocations", static_cast<int>(clean.allocations));
    }
}

INSTANTIATE_TEST_SUITE_P(alloc, GLEffectAllocationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

}  // namespace
