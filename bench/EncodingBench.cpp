// Converts 10 MB of Japanese text from Shift_JIS through UTF-16 to UTF-8
// with the engine's converter and with glibc's iconv (code page 932 to
// UTF-16LE to UTF-8), checks that both give the same bytes, and prints the
// engine's speed as a ratio to iconv's.

#include "Base/ByteBuffer.h"
#include "Text/DBCSEncoding.h"
#include "Text/EncodingConverter.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextBytes = 10 * 1024 * 1024;

zv::Encoding* ShiftJIS()
{
    return zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS);
}

// Kana, kanji, full- and half-width signs and ASCII in the proportions of
// running text, encoded by the engine (every character is in the table).
const std::vector<uint8_t>& GetText()
{
    static const std::vector<uint8_t> text = [] {
        std::basic_string<zv::WChar> line;
        for (uint32_t kana = 0x3042; kana <= 0x3093; kana += 3) {
            line += static_cast<zv::WChar>(kana);
        }
        std::unique_ptr<zv::Encoder> probe(ShiftJIS()->CreateEncoder());
        probe->SetFallbackReplacementChar('?');
        int added = 0;
        for (uint32_t kanji = 0x4E00; kanji < 0x9FA0 && added < 400; kanji += 37) {
            uint8_t bytes[4];
            int used = 0;
            int chars = 0;
            const zv::WChar unit = static_cast<zv::WChar>(kanji);
            const int before = probe->UsedDefaultCharCount();
            probe->ConvertFromUTF16(&unit, 1, bytes, 4, used, chars);
            if (probe->UsedDefaultCharCount() == before) {
                line += unit;
                if (++added % 12 == 0) {
                    line += static_cast<zv::WChar>(0x3001);
                }
            }
        }
        for (const char* ascii = "Chapter 12: 2026-12-21, ok."; *ascii != '\0'; ++ascii) {
            line += static_cast<zv::WChar>(*ascii);
        }
        line += static_cast<zv::WChar>(0xFF71);
        line += static_cast<zv::WChar>(0x3002);
        line += static_cast<zv::WChar>('\n');
        std::unique_ptr<zv::Encoder> encoder(ShiftJIS()->CreateEncoder());
        std::vector<uint8_t> encodedLine(line.size() * 2);
        int used = 0;
        int chars = 0;
        encoder->ConvertFromUTF16(line.data(), static_cast<int>(line.size()), encodedLine.data(),
                                  static_cast<int>(encodedLine.size()), used, chars);
        encodedLine.resize(static_cast<size_t>(used));
        std::vector<uint8_t> out;
        out.reserve(kTextBytes + encodedLine.size());
        while (out.size() < kTextBytes) {
            out.insert(out.end(), encodedLine.begin(), encodedLine.end());
        }
        return out;
    }();
    return text;
}

std::vector<uint8_t> ConvertWithEngine(zv::EncodingConverter& converter, const std::vector<uint8_t>& text)
{
    const zv::ByteBuffer& out = converter.Convert(text.data(), static_cast<int>(text.size()));
    return std::vector<uint8_t>(out.GetConstData(), out.GetConstData() + out.GetSize());
}

class Iconv
{
public:
    Iconv(const char* to, const char* from) : mHandle(iconv_open(to, from))
    {
        if (mHandle == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
            std::exit(1);
        }
    }
    ~Iconv() { iconv_close(mHandle); }

    size_t Run(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes)
    {
        char* inPtr = reinterpret_cast<char*>(const_cast<uint8_t*>(in));
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = outBytes;
        if (iconv(mHandle, &inPtr, &inBytes, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            std::perror("iconv");
            std::exit(1);
        }
        return outBytes - outLeft;
    }

private:
    iconv_t mHandle;
};

// Shift_JIS to UTF-16 and on to UTF-8, as the engine does.
std::vector<uint8_t> ConvertWithIconv(const std::vector<uint8_t>& text, std::vector<uint8_t>& work)
{
    Iconv toUTF16("UTF-16LE", "CP932");
    Iconv toUTF8("UTF-8", "UTF-16LE");
    work.resize(text.size() * 2);
    const size_t units = toUTF16.Run(text.data(), text.size(), work.data(), work.size());
    std::vector<uint8_t> out(text.size() * 3 / 2 + 16);
    out.resize(toUTF8.Run(work.data(), units, out.data(), out.size()));
    return out;
}

void EngineConverter(benchmark::State& state)
{
    const std::vector<uint8_t>& text = GetText();
    zv::EncodingConverter converter;
    converter.SetSourceEncoding(ShiftJIS());
    converter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
    for (auto _ : state) {
        const zv::ByteBuffer& out = converter.Convert(text.data(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(out.GetConstData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void GlibcIconv(benchmark::State& state)
{
    const std::vector<uint8_t>& text = GetText();
    std::vector<uint8_t> work;
    for (auto _ : state) {
        std::vector<uint8_t> out = ConvertWithIconv(text, work);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<uint8_t>& text = GetText();
    zv::EncodingConverter converter;
    converter.SetSourceEncoding(ShiftJIS());
    converter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
    std::vector<uint8_t> work;
    const bool agree = ConvertWithEngine(converter, text) == ConvertWithIconv(text, work);
    std::printf("input: %zu bytes of Shift_JIS; engine and iconv output %s\n", text.size(),
                agree ? "agree" : "DIFFER");
    if (!agree) {
        return 1;
    }

    benchmark::RegisterBenchmark("ShiftJISToUTF8/zv", EngineConverter)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShiftJISToUTF8/iconv", GlibcIconv)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double zvTime = reporter.Find("ShiftJISToUTF8/zv");
    const double iconvTime = reporter.Find("ShiftJISToUTF8/iconv");
    if (zvTime > 0.0 && iconvTime > 0.0) {
        std::printf("Shift_JIS -> UTF-16 -> UTF-8 speed, engine / iconv: %.2f (%.1f MB/s vs %.1f MB/s)\n",
                    iconvTime / zvTime, text.size() / (1024.0 * 1024.0) / (zvTime / 1000.0),
                    text.size() / (1024.0 * 1024.0) / (iconvTime / 1000.0));
    }
    benchmark::Shutdown();
    return 0;
}
