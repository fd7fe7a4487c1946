#include "AllocationLoop.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioStream.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include "DecoderTestSupport.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

// Ogg Vorbis and MP3 sources are loaded through the audio stream, read in
// pieces and filled whole, once counting and then with each engine
// allocation failing in turn. A run ends with the clean result or an
// allocation failure, and gives back every block it took. The libraries'
// own C allocations are not counted.

namespace {

using Bytes = std::vector<uint8_t>;

// The outcome of one load, as text.
std::string Load(const Bytes& bytes)
{
    return zvtest::LoadOutcome(bytes.data(), bytes.size(), [](zv::MemoryStream* stream) {
        zv::RefPtr<zv::detail::AudioStream> audio = zv::NewObject<zv::detail::AudioStream>(nullptr, stream);
        audio->Create(false);
        zv::detail::AudioDecoder* decoder = audio->GetDecoder();
        std::vector<uint8_t> piece(decoder->GetBytesPerSec());
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(0, piece.data(), static_cast<uint32_t>(piece.size()), &read, &written);
        decoder->FillOnmemoryBuffer();
        return "units " + std::to_string(decoder->GetTotalUnits()) + " read " + std::to_string(read) + " written " +
               std::to_string(written) + " pcm " + std::to_string(decoder->GetOnmemoryPCMBufferSize());
    });
}

TEST(DecoderAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    audiotest::OggTone tone;
    tone.channels = 1;
    tone.rate = 8000;
    tone.samples = 4000;
    tone.comments = {"LOOPSTART=10"};
    Bytes damagedMp3 = audiotest::Mp3Fixture_tone_22k_mono();
    damagedMp3.resize(damagedMp3.size() / 2);
    const Bytes cases[] = {
        audiotest::EncodeOgg(tone),
        audiotest::Mp3Fixture_tone_22k_mono(),
        audiotest::Mp3Fixture_tone_tagged(),
        damagedMp3,
    };
    for (const Bytes& bytes : cases) {
        const auto load = [&bytes] { return Load(bytes); };
        const zvtest::CleanLoad clean = zvtest::CountCleanLoad(load);
        ASSERT_GT(clean.allocations, 0);
        EXPECT_EQ(clean.result.find("engine exception"), std::string::npos) << clean.result;
        zvtest::ExpectEachFailingLoad(load, clean);
    }
}

}  // namespace
