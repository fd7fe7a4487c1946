// Whole-file decodes from memory to PCM (Create and FillOnmemoryBuffer) of
// a 60 s stereo tone, Ogg Vorbis and MP3, against the libraries driven
// directly on the same bytes: vorbisfile over memory with an ov_read loop,
// and libmpg123's feed decoder. On Linux the MP3 path is libmpg123, so that
// ratio is the decoder's own overhead. The Ogg file is encoded here with
// libvorbisenc, the MP3 one with the host's lame.
#include "OggFixtures.h"
#include "RatioReporter.h"

#include "Audio/Mp3Decoder.h"
#include "Audio/OggDecoder.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include <mpg123.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The lame command in EncodeMp3 states this rate again as 44.1, so the two must change together.
constexpr long Rate = 44100;
constexpr int Channels = 2;
constexpr uint32_t Seconds = 60;

// Channel 0 gets 440 Hz and channel 1 gets 660 Hz, both with a peak of 0.5, so the 16-bit samples
// made from them stay within about 16383 and cannot overflow.
float Tone(uint32_t i, int channel)
{
    return static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * (440.0 + 220.0 * channel) * i / Rate));
}

Bytes EncodeOgg()
{
    audiotest::OggTone tone;
    tone.channels = Channels;
    tone.rate = Rate;
    tone.samples = Rate * Seconds;
    return audiotest::EncodeOgg(tone);
}

// Empty when lame is not installed.
Bytes EncodeMp3()
{
    const std::string raw = "/tmp/zv-audio-bench.raw";
    const std::string mp3 = "/tmp/zv-audio-bench.mp3";
    FILE* file = std::fopen(raw.c_str(), "wb");
    if (file == nullptr) {
        return {};
    }
    // Samples go out interleaved, channel 0 before channel 1 for each i: 2,646,000 pairs for the
    // 60 seconds.
    for (uint32_t i = 0; i < Rate * Seconds; ++i) {
        for (int c = 0; c < Channels; ++c) {
            const auto sample = static_cast<int16_t>(Tone(i, c) * 32767.0f);
            // Splitting by hand puts the low byte first on any host, as --little-endian promises
            // to lame: 0x1234 is written as 34 12.
            const uint8_t bytes[2] = {static_cast<uint8_t>(sample), static_cast<uint8_t>(sample >> 8)};
            std::fwrite(bytes, 1, 2, file);
        }
    }
    std::fclose(file);
    // Raw input has no header, so rate, sample width, sign and byte order have to be spelled out
    // here. At 128 kbit/s the 60 seconds come to about 960,000 bytes.
    const std::string command = "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 " + raw +
                                " " + mp3 + " 2>/dev/null";
    Bytes out;
    // The MP3 file is opened only if the command exited with 0. A missing lame makes the shell
    // return non-zero, and the empty vector then reaches the benchmarks as "no fixture".
    if (std::system(command.c_str()) == 0 && (file = std::fopen(mp3.c_str(), "rb")) != nullptr) {
        uint8_t chunk[65536];
        size_t read = 0;
        while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
            out.insert(out.end(), chunk, chunk + read);
        }
        std::fclose(file);
    }
    std::remove(raw.c_str());
    std::remove(mp3.c_str());
    return out;
}

// The file is encoded on the first call and kept until the program ends, so references to it stay
// valid and later calls cost nothing.
const Bytes& OggFile()
{
    static const Bytes bytes = EncodeOgg();
    return bytes;
}

// An empty result is kept as well: without lame the encoding is tried once, and both MP3
// benchmarks see the same empty vector.
const Bytes& Mp3File()
{
    static const Bytes bytes = EncodeMp3();
    return bytes;
}

template <typename TDecoder>
void DecodeEngine(benchmark::State& state, const Bytes& (*file)())
{
    const Bytes& bytes = file();
    if (bytes.empty()) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        // Stream and decoder are made anew in each iteration, so their setup is timed, just as the
        // library sides time opening their file or handle.
        zv::RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(bytes.data(), bytes.size(), false);
        zv::RefPtr<TDecoder> decoder = zv::NewObject<TDecoder>();
        decoder->Create(stream.Get());
        decoder->FillOnmemoryBuffer();
        benchmark::DoNotOptimize(decoder->GetOnmemoryPCMBuffer());
    }
}

// The read cursor behind the vorbisfile callbacks. It does not own the bytes, and position stays
// between 0 and their size, which keeps the subtraction in ReadMemory from wrapping.
struct MemorySource
{
    const Bytes* bytes;
    size_t position;
};

// Follows fread: the result counts items, not bytes. With size 1, count 4096 and 100 bytes left it
// copies 100 and returns 100; the next call returns 0, which vorbisfile takes as the end.
size_t ReadMemory(void* buffer, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<MemorySource*>(source);
    const size_t left = memory->bytes->size() - memory->position;
    const size_t wanted = size * count < left ? size * count : left;
    std::memcpy(buffer, memory->bytes->data() + memory->position, wanted);
    memory->position += wanted;
    return size == 0 ? 0 : wanted / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int origin)
{
    auto* memory = static_cast<MemorySource*>(source);
    const int64_t base = origin == SEEK_SET ? 0
                         : origin == SEEK_CUR ? static_cast<int64_t>(memory->position)
                                              : static_cast<int64_t>(memory->bytes->size());
    const int64_t target = base + offset;
    // The position just past the last byte is allowed, because vorbisfile finds the length by
    // seeking to the end and then asking TellMemory. A refused seek leaves the position as it was.
    if (target < 0 || target > static_cast<int64_t>(memory->bytes->size())) {
        return -1;
    }
    memory->position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source)
{
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

void DecodeVorbisfile(benchmark::State& state)
{
    const Bytes& bytes = OggFile();
    // The null entry is the close callback: ov_clear has nothing to close, since the source lives
    // on the stack. Seek and tell must be given, as ov_pcm_total fails on a stream that cannot
    // seek.
    const ov_callbacks callbacks = {&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    for (auto _ : state) {
        MemorySource source{&bytes, 0};
        OggVorbis_File file;
        if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
            state.SkipWithError("ov_open_callbacks");
            return;
        }
        const vorbis_info* info = ov_info(&file, -1);
        // ov_pcm_total counts samples per channel, hence the factors for two bytes and the
        // channels: 2,646,000 * 2 * 2 = 10,584,000 bytes.
        std::vector<uint8_t> pcm(static_cast<size_t>(ov_pcm_total(&file, -1)) * 2 * info->channels);
        size_t filled = 0;
        char work[4096];
        int bitstream = 0;
        long read = 0;
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. One call returns at
        // most what fits in work and often less, so it is repeated until 0 (end) or a negative
        // error.
        while ((read = ov_read(&file, work, sizeof(work), 0, 2, 1, &bitstream)) > 0) {
            const size_t kept = static_cast<size_t>(read) < pcm.size() - filled ? static_cast<size_t>(read) : pcm.size() - filled;
            std::memcpy(pcm.data() + filled, work, kept);
            filled += kept;
        }
        ov_clear(&file);
        benchmark::DoNotOptimize(pcm.data());
    }
}

void DecodeMpg123(benchmark::State& state)
{
    const Bytes& bytes = Mp3File();
    if (bytes.empty()) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clearing the format table first leaves the next line's format as the only one accepted;
        // in the other order nothing would remain.
        mpg123_format_none(handle);
        mpg123_format(handle, Rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_open_feed(handle);
        // Four bytes per stereo pair give 10,584,000 bytes, and the extra 65,536 leave room for
        // the padding an MP3 encoder adds.
        std::vector<uint8_t> pcm(static_cast<size_t>(Rate) * Seconds * 4 + (1 << 16));
        size_t filled = 0;
        size_t done = 0;
        // All input is fed here. The first call usually stops with MPG123_NEW_FORMAT once the
        // format is known, so that result counts as progress in the loop below.
        int result = mpg123_decode(handle, bytes.data(), bytes.size(), pcm.data(), pcm.size(), &done);
        filled += done;
        while ((result == MPG123_OK || result == MPG123_NEW_FORMAT) && filled < pcm.size()) {
            // No new input is passed: the call drains what was fed, until libmpg123 asks for more
            // or the buffer is full.
            result = mpg123_decode(handle, nullptr, 0, pcm.data() + filled, pcm.size() - filled, &done);
            filled += done;
        }
        mpg123_delete(handle);
        benchmark::DoNotOptimize(pcm.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Asking for the sizes builds both fixtures here, before a benchmark runs, so encoding is not
    // timed. Without lame the MP3 size prints as 0.
    std::printf("fixtures: Ogg %zu bytes, MP3 %zu bytes\n", OggFile().size(), Mp3File().size());
    benchmark::RegisterBenchmark("DecodeOgg/zv", DecodeEngine<zv::detail::OggDecoder>, &OggFile)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodeOgg/vorbisfile", DecodeVorbisfile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodeMp3/zv", DecodeEngine<zv::detail::Mp3Decoder>, &Mp3File)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodeMp3/mpg123", DecodeMpg123)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter, 5)) {
        return 1;
    }
    reporter.PrintRatio("Ogg decode vs raw vorbisfile", "DecodeOgg/zv", "DecodeOgg/vorbisfile",
                        RatioReporter::Kind::Time, 1.10);
    reporter.PrintRatio("MP3 decode vs raw libmpg123 (wrapper overhead)", "DecodeMp3/zv", "DecodeMp3/mpg123",
                        RatioReporter::Kind::Time, 1.10);
    return 0;
}
