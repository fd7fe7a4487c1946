// The engine's text conversions against glibc's iconv with handles kept
// open, on ASCII text and on varied Japanese text: Shift_JIS (code page 932)
// to UTF-8 through the converter, and UTF-8 to UTF-16 and back through one
// decoder or encoder call each. Every pair is checked to give the same
// bytes, and each engine speed is printed as a ratio to iconv's.

#include "Base/ByteBuffer.h"
#include "Text/DBCSEncoding.h"
#include "Text/EncodingConverter.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Length of each text in UTF-16 units: 2,097,152, or 4 MiB. The generators stop at the first piece
// that reaches it, so a text may run slightly over.
constexpr size_t kTextUnits = 2 * 1024 * 1024;

using WString = std::basic_string<zv::WChar>;

zv::Encoding* ShiftJIS()
{
    return zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS);
}

// Owns one iconv handle for its lifetime. Failures end the program, so callers need not check
// results.
class Iconv
{
public:
    Iconv(const char* to, const char* from) : mHandle(iconv_open(to, from))
    {
        // iconv_open reports failure as -1 cast to the handle type, not as null.
        if (mHandle == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
            std::exit(1);
        }
    }
    // A copy would close the same handle twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    ~Iconv() { iconv_close(mHandle); }

    // Converts the whole input in one call and returns the bytes written. The output must have
    // room for everything: a full buffer ends the program just as invalid or cut-off input does.
    size_t Run(const void* in, size_t inBytes, void* out, size_t outBytes)
    {
        // A call without buffers puts the handle back into its initial state, so nothing carries
        // over from the previous run.
        iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
        // iconv's signature wants a non-const pointer, though it only reads the input.
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = static_cast<char*>(out);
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

// Produces the reference bytes with iconv. The units are handed over as they lie in memory and
// declared UTF-16LE, which holds on a little-endian host.
std::vector<uint8_t> Encode(const WString& text, const char* to)
{
    Iconv iconv(to, "UTF-16LE");
    // Four bytes per unit is more than enough: a single unit needs at most three in UTF-8 and two
    // in CP932 or UTF-16.
    std::vector<uint8_t> out(text.size() * 4 + 16);
    out.resize(iconv.Run(text.data(), text.size() * 2, out.data(), out.size()));
    return out;
}

// Runs of kana, kanji, full- and half-width signs and ASCII words of random
// lengths, every character one that Shift_JIS holds.
WString MakeJapanese()
{
    std::vector<zv::WChar> kanji;
    std::unique_ptr<zv::Encoder> probe(ShiftJIS()->CreateEncoder());
    probe->SetFallbackReplacementChar('?');
    // Walks the CJK ideographs from U+4E00 and keeps the first 3000 that the Shift_JIS encoder can
    // express.
    for (uint32_t c = 0x4E00; c < 0x9FA0 && kanji.size() < 3000; ++c) {
        uint8_t bytes[4];
        int used = 0;
        int chars = 0;
        const zv::WChar unit = static_cast<zv::WChar>(c);
        // The encoder counts its replacements, so an unchanged count means a real mapping. If it
        // goes from 5 to 6, the character became '?' and is left out.
        const int before = probe->UsedDefaultCharCount();
        probe->ConvertFromUTF16(&unit, 1, bytes, 4, used, chars);
        if (probe->UsedDefaultCharCount() == before) {
            kanji.push_back(unit);
        }
    }
    const char* const words[] = {"Chapter", "12:", "2026-12-21,", "ok.", "HP", "MP", "x3", "Lv.99", "ID"};
    // A fixed seed gives the same text in each run, so results can be compared between runs.
    std::mt19937 random(2026);
    WString text;
    // One step appends at most 12 units (a run of 12, or the 11 characters of the date and a
    // separator), so 64 spare units rule out reallocation.
    text.reserve(kTextUnits + 64);
    while (text.size() < kTextUnits) {
        const int run = static_cast<int>(random() % 12) + 1;
        // Out of eight equally likely draws, three give hiragana, one katakana, two kanji, one
        // mixed signs and one an ASCII word.
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            for (int i = 0; i < run; ++i) {
                // 0x53 is 83 characters, U+3041 to U+3093; the next one, U+3094, is not in code
                // page 932.
                text += static_cast<zv::WChar>(0x3041 + random() % 0x53);
            }
            break;
        case 3:
            for (int i = 0; i < run; ++i) {
                text += static_cast<zv::WChar>(0x30A1 + random() % 0x53);
            }
            break;
        case 4:
        case 5:
            for (int i = 0; i < run; ++i) {
                text += kanji[random() % kanji.size()];
            }
            break;
        case 6:
            text += static_cast<zv::WChar>(random() % 2 ? 0x3001 : 0x3002);
            // U+FF61 to U+FF9F, the half-width forms, take one byte in Shift_JIS, while the signs
            // before and after take two. This makes the converter switch between lengths.
            text += static_cast<zv::WChar>(0xFF61 + random() % 0x3F);
            text += static_cast<zv::WChar>(0xFF10 + random() % 10);
            break;
        default:
            for (const char* c = words[random() % (sizeof(words) / sizeof(words[0]))]; *c != '\0'; ++c) {
                text += static_cast<zv::WChar>(*c);
            }
            text += static_cast<zv::WChar>(random() % 5 == 0 ? '\n' : ' ');
            break;
        }
    }
    return text;
}

WString MakeAscii()
{
    const char line[] = "The quick brown fox jumps over the lazy dog; 0123456789 (ok) [x=1.5, y=-2]\n";
    std::mt19937 random(7);
    WString text;
    text.reserve(kTextUnits + 64);
    while (text.size() < kTextUnits) {
        // sizeof counts the closing zero, so the start falls at the latest on the character before
        // the line break. Each piece thus has at least one character and its '\n'.
        const size_t start = random() % (sizeof(line) - 2);
        for (const char* c = line + start; *c != '\0'; ++c) {
            text += static_cast<zv::WChar>(*c);
        }
    }
    return text;
}

// One text in all the encodings the cases need. The byte vectors come from iconv and serve as
// input in one case and as expected output in another.
struct Corpus
{
    const char* name;
    WString utf16;
    // The same content as utf16, held as bytes so that Case can treat all encodings alike.
    std::vector<uint8_t> utf16Bytes;
    std::vector<uint8_t> utf8;
    std::vector<uint8_t> sjis;
};

Corpus MakeCorpus(const char* name, WString text)
{
    Corpus corpus{name, std::move(text), {}, {}, {}};
    corpus.utf16Bytes = Encode(corpus.utf16, "UTF-16LE");
    corpus.utf8 = Encode(corpus.utf16, "UTF-8");
    corpus.sjis = Encode(corpus.utf16, "CP932");
    return corpus;
}

// Built on first use. The registered benchmarks keep pointers to the elements, so the vector must
// not grow or shrink afterwards.
std::vector<Corpus>& GetCorpora()
{
    static std::vector<Corpus> corpora = [] {
        std::vector<Corpus> c;
        c.push_back(MakeCorpus("Ascii", MakeAscii()));
        c.push_back(MakeCorpus("Japanese", MakeJapanese()));
        return c;
    }();
    return corpora;
}

// One direction of conversion, done by the engine and by iconv into a
// buffer each keeps between runs.
struct Case
{
    const char* name;
    // Source first, then destination; the Iconv constructor takes them the other way round.
    const char* iconvFrom;
    const char* iconvTo;
    const std::vector<uint8_t>& (*input)(const Corpus&);
    const std::vector<uint8_t>& (*expected)(const Corpus&);
    // Returns the bytes written.
    size_t (*engine)(const std::vector<uint8_t>& input, std::vector<uint8_t>& out);
};

const std::vector<uint8_t>& Sjis(const Corpus& c) { return c.sjis; }
const std::vector<uint8_t>& Utf8(const Corpus& c) { return c.utf8; }
const std::vector<uint8_t>& Utf16(const Corpus& c) { return c.utf16Bytes; }

size_t EngineShiftJISToUTF8(const std::vector<uint8_t>& input, std::vector<uint8_t>& out)
{
    static zv::EncodingConverter converter;
    converter.SetSourceEncoding(ShiftJIS());
    converter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
    const zv::ByteBuffer& result = converter.Convert(input.data(), static_cast<int>(input.size()));
    // Only the size of out is adjusted, its content is not the result. Agree therefore has to
    // fetch the converted bytes itself.
    if (out.size() < result.GetSize()) {
        out.resize(result.GetSize());
    }
    // The converter's buffer is its output: no copy is timed.
    benchmark::DoNotOptimize(result.GetConstData());
    return result.GetSize();
}

size_t EngineUTF8ToUTF16(const std::vector<uint8_t>& input, std::vector<uint8_t>& out)
{
    static std::unique_ptr<zv::Decoder> decoder(zv::Encoding::GetUTF8Encoding()->CreateDecoder());
    // The decoder is kept between runs, so it is reset to begin each text without state from the
    // last one.
    decoder->Reset();
    int bytes = 0;
    int chars = 0;
    // The capacity is given in UTF-16 units, half the byte size of out.
    decoder->ConvertToUTF16(input.data(), static_cast<int>(input.size()), reinterpret_cast<zv::WChar*>(out.data()),
                            static_cast<int>(out.size() / 2), bytes, chars);
    return static_cast<size_t>(bytes);
}

size_t EngineUTF16ToUTF8(const std::vector<uint8_t>& input, std::vector<uint8_t>& out)
{
    static std::unique_ptr<zv::Encoder> encoder(zv::Encoding::GetUTF8Encoding()->CreateEncoder());
    encoder->Reset();
    int bytes = 0;
    int chars = 0;
    encoder->ConvertFromUTF16(reinterpret_cast<const zv::WChar*>(input.data()), static_cast<int>(input.size() / 2),
                              out.data(), static_cast<int>(out.size()), bytes, chars);
    return static_cast<size_t>(bytes);
}

const Case kCases[] = {
    {"ShiftJISToUTF8", "CP932", "UTF-8", Sjis, Utf8, EngineShiftJISToUTF8},
    {"UTF8ToUTF16", "UTF-8", "UTF-16LE", Utf8, Utf16, EngineUTF8ToUTF16},
    {"UTF16ToUTF8", "UTF-16LE", "UTF-8", Utf16, Utf8, EngineUTF16ToUTF8},
};

// Gives names such as "UTF8ToUTF16/Japanese/zv". Registration and the ratios at the end both build
// them here, since a ratio finds its results by name.
std::string Name(const Case& c, const Corpus& corpus, const char* side)
{
    return std::string(c.name) + "/" + corpus.name + "/" + side;
}

bool Agree(const Case& c, const Corpus& corpus)
{
    // Twice the expected size leaves room for an overlong result to show up as a difference.
    std::vector<uint8_t> out(c.expected(corpus).size() * 2 + 64);
    const size_t used = c.engine(c.input(corpus), out);
    // For this case out holds no converted text, so the input is converted again with a fresh
    // converter and its result copied.
    if (c.engine == EngineShiftJISToUTF8) {
        zv::EncodingConverter converter;
        converter.SetSourceEncoding(ShiftJIS());
        converter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
        const zv::ByteBuffer& result = converter.Convert(c.input(corpus).data(), static_cast<int>(c.input(corpus).size()));
        out.assign(result.GetConstData(), result.GetConstData() + result.GetSize());
    } else {
        out.resize(used);
    }
    return out == c.expected(corpus);
}

}  // namespace

int main(int argc, char** argv)
{
    bool agree = true;
    // All pairs are checked and reported before the program gives up, so one run shows each
    // difference, and no speed is printed for conversions that disagree.
    for (const Corpus& corpus : GetCorpora()) {
        for (const Case& c : kCases) {
            const bool same = Agree(c, corpus);
            agree = agree && same;
            std::printf("%s on %s (%zu bytes in): engine and iconv %s\n", c.name, corpus.name, c.input(corpus).size(),
                        same ? "agree" : "DIFFER");
        }
    }
    if (!agree) {
        return 1;
    }
    for (const Corpus& corpus : GetCorpora()) {
        for (const Case& c : kCases) {
            // The lambdas run later, inside RunAll. They capture pointers to the constant table
            // and the static corpora, which outlive this loop.
            const Case* pc = &c;
            const Corpus* pcorpus = &corpus;
            benchmark::RegisterBenchmark(Name(c, corpus, "zv").c_str(), [pc, pcorpus](benchmark::State& state) {
                const std::vector<uint8_t>& in = pc->input(*pcorpus);
                // Allocated before the timed loop and reused in it, for both sides alike.
                std::vector<uint8_t> out(pc->expected(*pcorpus).size() * 2 + 64);
                for (auto _ : state) {
                    benchmark::DoNotOptimize(pc->engine(in, out));
                }
                // Both sides count input bytes, so their speeds share one measure even where the
                // output has another length.
                state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name(c, corpus, "iconv").c_str(), [pc, pcorpus](benchmark::State& state) {
                const std::vector<uint8_t>& in = pc->input(*pcorpus);
                std::vector<uint8_t> out(pc->expected(*pcorpus).size() * 2 + 64);
                // Opened outside the timed loop, so only the conversion and the reset in Run are
                // measured.
                Iconv iconv(pc->iconvTo, pc->iconvFrom);
                for (auto _ : state) {
                    benchmark::DoNotOptimize(iconv.Run(in.data(), in.size(), out.data(), out.size()));
                }
                state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
            })->Unit(benchmark::kMillisecond);
        }
    }
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nengine / iconv speed (above 1: the engine is faster)\n");
    for (const Corpus& corpus : GetCorpora()) {
        for (const Case& c : kCases) {
            reporter.PrintRatio(std::string(c.name) + " on " + corpus.name, Name(c, corpus, "zv"),
                                Name(c, corpus, "iconv"), RatioReporter::Kind::Speed, 1.0);
        }
    }
    return 0;
}
