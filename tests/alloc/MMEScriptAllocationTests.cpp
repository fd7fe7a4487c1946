#include "../fuzz/MMEScriptFuzzEntryPoints.h"
#include "AllocationLoop.h"

#include <gtest/gtest.h>

#include <string>

// The effect-script and Subset readers with the first, the second, ...
// allocation failing, until a run makes no failing allocation. Every run
// must end with the clean run's answer or with std::bad_alloc /
// zv::OutOfMemoryException, and give back every block.

namespace {

const char kCommands[] = "RenderColorTarget0=RT;Clear=Color;Pass=P0;Pass=P1;\0"
                         "LoopByCount=N;LoopGetIndex=I;Draw=Geometry;LoopEnd;\0"
                         "ClearSetColor=C;ClearSetDepth=D;Clear=Depth;\0"
                         "Draw=Buffer;\0"
                         "1,3-4,6-";
const char kErrorsAndCycles[] = "Pass=P9;\0Pass=P1;\0Pass=P0;\0ClearSetColor=D;\0x";

struct ScriptCase
{
    const char* name;
    std::string input;
};

const ScriptCase kCases[] = {
    {"Commands", std::string(kCommands, sizeof(kCommands) - 1)},
    {"ErrorsAndCycles", std::string(kErrorsAndCycles, sizeof(kErrorsAndCycles) - 1)},
};

class MMEScriptAllocationTest : public ::testing::TestWithParam<ScriptCase>
{
protected:
    zvtest::RunResult Run(long failAt)
    {
        const std::string& input = GetParam().input;
        return zvtest::RunFailingAt(failAt, [&input](std::string& digest) {
            digest.append(zv::fuzz::FuzzMMEScript(reinterpret_cast<const uint8_t*>(input.data()), input.size()));
        });
    }
};

TEST_P(MMEScriptAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    zvtest::RunResult clean;
    zvtest::ExpectEachFailingRun([this](long failAt) { return Run(failAt); }, [] {}, clean);
    if (!HasFatalFailure()) {
        RecordProperty("allocations", static_cast<int>(clean.allocations));
    }
}

INSTANTIATE_TEST_SUITE_P(alloc, MMEScriptAllocationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
