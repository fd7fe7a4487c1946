#include "../fuzz/AudioFuzzEntryPoints.h"
#include "../fuzz/FuzzCorpus.h"
#include "../fuzz/OggPages.h"

#include "DecoderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The audio targets' committed seeds (WAVE of each accepted format, Ogg,
// lame's CBR and VBR MP3, MIDI) and bounded fixed-seed mutations of them,
// through the targets' entry points.
struct CorpusCase
{
    const char* target;
    void (*entry)(const uint8_t*, size_t);
};

TEST(AudioCorpusReplay, TheCommittedSeedsAndTheirMutationsRunClean)
{
    const CorpusCase cases[] = {
        {"WaveFuzzer", zv::fuzz::FuzzWave},
        {"MidiFuzzer", zv::fuzz::FuzzMidi},
        {"OggFuzzer", zv::fuzz::FuzzOgg},
        {"Mp3Fuzzer", zv::fuzz::FuzzMp3},
    };
    uint32_t seed = 20270115;
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_GT(zv::fuzz::ReplayFuzzCorpus(c.target, seed++, 40, c.entry), 0u);
    }
}

// The Ogg mutations as the fuzzer makes them: most keep their page
// checksums, so that the changed pages reach the Vorbis decoder.
TEST(AudioCorpusReplay, OggMutationsWithRepairedChecksumsRunClean)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpusRepaired("OggFuzzer", 20270120, 150, zv::fuzz::RepairOggPageChecksums,
                                                 zv::fuzz::FuzzOgg),
              0u);
}

// The Ogg fuzzer's repair: a page whose bytes changed fails its checksum
// and the reader drops it; with the checksum set anew the reader takes it.
TEST(OggPageRepair, AChangedPageIsReadOnceItsChecksumIsRepaired)
{
    audiotest::OggTone tone;
    tone.channels = 1;
    tone.rate = 8000;
    tone.samples = 2000;
    tone.comments = {"LOOPSTART=77"};
    std::vector<uint8_t> bytes = audiotest::EncodeOgg(tone);
    const char* const value = "LOOPSTART=77";
    const auto found = std::search(bytes.begin(), bytes.end(), value, value + std::strlen(value));
    ASSERT_NE(found, bytes.end());
    *(found + 11) = '9';

    const auto open = [](const std::vector<uint8_t>& file) {
        zv::RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(file.data(), file.size(), false);
        zv::RefPtr<zv::detail::OggDecoder> decoder = zv::NewObject<zv::detail::OggDecoder>();
        decoder->Create(stream.Get());
        uint32_t start = 0;
        uint32_t length = 0;
        decoder->GetLoopState(&start, &length);
        return start;
    };
    EXPECT_THROW(open(bytes), zv::InvalidFormatException);
    zv::fuzz::RepairOggPageChecksums(bytes.data(), bytes.size());
    EXPECT_EQ(79u, open(bytes));
}

}  // namespace
