#include "FailingAllocator.h"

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

std::string LoadOnce(const Bytes& bytes)
{
    zv::RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(bytes.data(), bytes.size(), false);
    try {
        zv::RefPtr<zv::detail::AudioStream> audio = zv::NewObject<zv::detail::AudioStream>(nullptr, stream.Get());
        audio->Create(false);
        auto* decoder = static_cast<zv::detail::MidiDecoder*>(audio->GetDecoder());
        decoder->FillOnmemoryBuffer();
        return "loop " + std::to_string(decoder->GetLoopTick()) + " volumes " +
               std::to_string(decoder->GetVolumeEntries().GetCount()) + " size " +
               std::to_string(decoder->GetSourceDataSize());
    } catch (const zv::OutOfMemoryException&) {
        return "out of memory";
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const zv::Exception& e) {
        return std::string("engine exception ") + e.GetMessage();
    }
}

std::string Load(const Bytes& bytes)
{
    // Building the text of an engine exception may meet the failure too.
    try {
        return LoadOnce(bytes);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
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
        Load(bytes);
        std::string clean;
        clean.reserve(256);
        long count = 0;
        {
            zvtest::FailingAllocator counting(0);
            clean.assign(Load(bytes));
            count = counting.GetAllocationCount();
            EXPECT_EQ(counting.GetLiveBlockDelta(), 0);
        }
        ASSERT_GT(count, 0);
        for (long failAt = 1; failAt <= count; ++failAt) {
            zvtest::FailingAllocator failing(failAt);
            const std::string result = Load(bytes);
            if (failing.HasFailed()) {
                EXPECT_TRUE(result == clean || result == "out of memory") << failAt << ": " << result;
            } else {
                EXPECT_EQ(result, clean) << failAt;
            }
            EXPECT_EQ(failing.GetLiveBlockDelta(), 0) << failAt;
        }
    }
}

}  // namespace
