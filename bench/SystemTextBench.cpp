// Conversion to and from the system text, as wide exception messages, wide
// log lines and the built-in texts take it, against one iconv call through
// a handle kept open. The system code page is the locale's codeset: run
// with LC_ALL set to choose it.

#include "Base/PlatformText.h"
#include "Base/ResourceManager.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// 54 units: a message of the engine's shape with a few Japanese words.
const zv::WChar kMessage[] = u"The file \u8a2d\u5b9a.xml could not be opened: \u30a2\u30af\u30bb\u30b9\u62d2\u5426 (code 13).";
constexpr size_t kMessageLength = sizeof(kMessage) / sizeof(kMessage[0]) - 1;

std::string SystemMessage()
{
    std::string text;
    zv::detail::WideToSystem(kMessage, kMessageLength, text);
    return text;
}

void WideToSystemZv(benchmark::State& state)
{
    std::string out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv::detail::WideToSystem(kMessage, kMessageLength, out));
        benchmark::DoNotOptimize(out.data());
    }
}

void SystemToWideZv(benchmark::State& state)
{
    const std::string text = SystemMessage();
    zv::detail::WideString out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv::detail::SystemToWide(text.data(), text.size(), out));
        benchmark::DoNotOptimize(out.data());
    }
}

void WideToMultiByteZv(benchmark::State& state)
{
    char out[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv::detail::WideToSystemMultiByte(kMessage, kMessageLength, out, sizeof(out)));
    }
}

// The 21 built-in texts, converted from Shift_JIS as at start-up.
void BuiltInTextsZv(benchmark::State& state)
{
    for (auto _ : state) {
        zv::ResourceManager texts;
        benchmark::DoNotOptimize(&texts);
    }
}

// One call through a kept handle into a kept buffer.
void Iconv(benchmark::State& state, const char* to, const char* from, const std::string& input)
{
    iconv_t handle = iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::string out(input.size() * 4 + 16, '\0');
    for (auto _ : state) {
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* outPtr = &out[0];
        size_t outLeft = out.size();
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(handle, &in, &inLeft, &outPtr, &outLeft));
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(handle);
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    // The engine takes UTF-8 where the locale is plain ASCII.
    const std::string system = std::string(codeset) == "ANSI_X3.4-1968" ? "UTF-8" : codeset;
    const std::string wide(reinterpret_cast<const char*>(kMessage), kMessageLength * sizeof(zv::WChar));
    const std::string narrow = SystemMessage();
    std::printf("system codeset %s; the message is %zu units, %zu bytes in it\n", system.c_str(), kMessageLength,
                narrow.size());

    benchmark::RegisterBenchmark("WideToSystem/zv", WideToSystemZv);
    benchmark::RegisterBenchmark("WideToSystem/iconv", [&](benchmark::State& state) {
        Iconv(state, system.c_str(), "UTF-16LE", wide);
    });
    benchmark::RegisterBenchmark("SystemToWide/zv", SystemToWideZv);
    benchmark::RegisterBenchmark("SystemToWide/iconv", [&](benchmark::State& state) {
        Iconv(state, "UTF-16LE", system.c_str(), narrow);
    });
    benchmark::RegisterBenchmark("WideToMultiByte/zv", WideToMultiByteZv);
    benchmark::RegisterBenchmark("BuiltInTexts/zv", BuiltInTextsZv);
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nengine / iconv with a kept handle, time (below 1: the engine is faster)\n");
    reporter.PrintRatio("wide message to the system text", "WideToSystem/zv", "WideToSystem/iconv",
                        RatioReporter::Kind::Time, 0.0);
    reporter.PrintRatio("system text message to wide", "SystemToWide/zv", "SystemToWide/iconv",
                        RatioReporter::Kind::Time, 0.0);
    reporter.PrintRatio("wide message into a fixed buffer", "WideToMultiByte/zv", "WideToSystem/iconv",
                        RatioReporter::Kind::Time, 0.0);
    std::printf("  the 21 built-in texts: %.2f us (median)\n", reporter.Median("BuiltInTexts/zv") / 1000.0);
    return 0;
}
