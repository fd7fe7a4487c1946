#include "../fuzz/AudioFuzzEntryPoints.h"
#include "../fuzz/FuzzCorpus.h"

#include <gtest/gtest.h>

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

}  // namespace
