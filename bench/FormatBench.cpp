// Composite formatting of a short message with three arguments against
// snprintf of the same text, and a throw and catch of an engine exception
// against a standard one.

#include "Base/Exception.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The counter feeds all three arguments, so the text changes from one iteration to the next: i = 3
// gives "frame 3: 16 objects in 3.75 ms", with 3 * 3 + 7 = 16 and 1.25 * 3 = 3.75.
void FormatZv(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const zv::String text =
            zv::String::Format("frame {0}: {1} objects in {2:F2} ms", i, i * 3 + 7, 1.25f * i);
        benchmark::DoNotOptimize(text.c_str());
        ++i;
    }
}

void FormatSnprintf(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        char buffer[128];
        // snprintf returns the length without the terminator, and the full length even when it
        // cuts the text, so the string built below relies on the buffer being large enough. This
        // text stays well under 128 characters with the widest numbers; a longer format may need
        // more room.
        const int length = std::snprintf(buffer, sizeof(buffer), "frame %d: %d objects in %.2f ms", i, i * 3 + 7,
                                         static_cast<double>(1.25f * i));
        // The engine's result is a string: so is this one's.
        const std::string text(buffer, static_cast<size_t>(length));
        benchmark::DoNotOptimize(text.data());
        ++i;
    }
}

[[noreturn]] void ThrowZv(int value)
{
    ZV_THROW(zv::ArgumentException("bad value %d", value));
}

[[noreturn]] void ThrowStd(int value)
{
    // std::invalid_argument takes finished text, so the number is formatted first. The exception
    // keeps its own copy, so this buffer may go when the throw leaves the function.
    char text[64];
    std::snprintf(text, sizeof(text), "bad value %d", value);
    throw std::invalid_argument(text);
}

void ThrowCatchZv(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        try {
            ThrowZv(i++);
        } catch (const zv::Exception& e) {
            benchmark::DoNotOptimize(e.GetMessage());
        }
    }
}

void ThrowCatchStd(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        try {
            ThrowStd(i++);
        } catch (const std::exception& e) {
            // Caught by reference to the base class, so what() still reaches the thrown object's
            // message without a copy.
            benchmark::DoNotOptimize(e.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The values of iteration 3 in FormatZv, printed so that the engine's text can be checked by
    // eye.
    const zv::String sample = zv::String::Format("frame {0}: {1} objects in {2:F2} ms", 3, 16, 3.75f);
    std::printf("sample: %s\n", sample.c_str());
    benchmark::RegisterBenchmark("Format/zv", FormatZv);
    benchmark::RegisterBenchmark("Format/snprintf", FormatSnprintf);
    benchmark::RegisterBenchmark("ThrowCatch/zv", ThrowCatchZv);
    benchmark::RegisterBenchmark("ThrowCatch/std", ThrowCatchStd);
    RatioReporter reporter;
    // The benchmarks must be registered before this call, and the names given to PrintRatio below
    // must match the registered ones.
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nengine / reference time (below 1: the engine is faster)\n");
    reporter.PrintRatio("Format, three arguments, vs snprintf", "Format/zv", "Format/snprintf",
                        RatioReporter::Kind::Time, 1.0);
    reporter.PrintRatio("Throw and catch vs std::invalid_argument", "ThrowCatch/zv", "ThrowCatch/std",
                        RatioReporter::Kind::Time, 2.0);
    return 0;
}
