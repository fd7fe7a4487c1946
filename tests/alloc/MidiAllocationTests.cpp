#include "AllocationLoop.h"

#include "../audio/MidiBuilder.h"

#include "Audio/AudioStream.h"
#include "Audio/MidiDecoder.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

// Each MIDI case is loaded through the audio stream (recognition, decoder,
// the walk of its tracks) and filled whole, once counting and then with
// each allocation failing in turn. A run ends with the clean result or an
// allocation failure, and gives back every block it took.

namespace {

using audiotest::Bytes;
using audiotest::MidiBuilder;

// The outcome of one load, as text.
std::string Load(const Bytes& bytes)
{
    return zvtest::LoadOutcome(bytes.data(), bytes.size(), [](zv::MemoryStream* stream) {
        zv::RefPtr<zv::detail::AudioStream> audio = zv::NewObject<zv::detail::AudioStream>(nullptr, stream);
        audio->Create(false);
        auto* decoder = static_cast<zv::detail::MidiDecoder*>(audio->GetDecoder());
        decoder->FillOnmemoryBuffer();
        return "loop " + std::to_string(decoder->GetLoopTick()) + " volumes " +
               std::to_string(decoder->GetVolumeEntries().GetCount()) + " size " +
               std::to_string(decoder->GetSourceDataSize());
    });
}

TEST(MidiAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    MidiBuilder manyVolumes;
    manyVolumes.Track();
    for (uint8_t i = 0; i < 40; ++i) {
        manyVolumes.Controller(10, static_cast<uint8_t>(i % 16), 7, static_cast<uint8_t>(60 + i));
    }
    manyVolumes.Controller(0, 0, 111, 0).EndOfTrack();
    const Bytes cases[] = {
        audiotest::MakeMelody(true),
        manyVolumes.Get(),
        MidiBuilder().Track().Event(0, {0xFF, 0x51, 0x04, 0, 0, 0, 0}).EndOfTrack().Get(),
    };
    for (const Bytes& bytes : cases) {
        const auto load = [&bytes] { return Load(bytes); };
        const zvtest::CleanLoad clean = zvtest::CountCleanLoad(load);
        ASSERT_GT(clean.allocations, 0);
        zvtest::ExpectEachFailingLoad(load, clean);
    }
}

}  // namespace
