#include "AllocationLoop.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioStream.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

// Each WAVE case is loaded through the audio stream (recognition, decoder,
// header), filled whole and read in pieces, once counting and then with
// each allocation failing in turn. A run ends with the clean result or an
// allocation failure, and gives back every block it took.

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

Bytes Wave(bool listChunk, bool dataFirst, uint32_t dataSize, uint32_t declaredSize)
{
    Bytes fmt = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
    Put32(fmt, 22050);
    Put32(fmt, 22050 * 4);
    fmt.insert(fmt.end(), {4, 0, 16, 0});
    Bytes data = {'d', 'a', 't', 'a'};
    Put32(data, declaredSize);
    data.insert(data.end(), dataSize, 0x5A);

    Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (listChunk) {
        bytes.insert(bytes.end(), {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'});
    }
    const Bytes& first = dataFirst ? data : fmt;
    const Bytes& second = dataFirst ? fmt : data;
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

// The outcome of one load, as text.
std::string Load(const Bytes& bytes)
{
    return zvtest::LoadOutcome(bytes.data(), bytes.size(), [](zv::MemoryStream* stream) {
        zv::RefPtr<zv::detail::AudioStream> audio = zv::NewObject<zv::detail::AudioStream>(nullptr, stream);
        audio->Create(false);
        zv::detail::AudioDecoder* decoder = audio->GetDecoder();
        uint8_t piece[64];
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(10, piece, sizeof(piece), &read, &written);
        decoder->FillOnmemoryBuffer();
        return "units " + std::to_string(decoder->GetTotalUnits()) + " read " + std::to_string(read);
    });
}

TEST(WaveAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    const Bytes cases[] = {
        Wave(false, false, 400, 400),
        Wave(true, false, 4000, 4000),
        Wave(false, true, 400, 400),
        Wave(false, false, 400, 0xFFFFFF00u),
    };
    for (const Bytes& bytes : cases) {
        const auto load = [&bytes] { return Load(bytes); };
        const zvtest::CleanLoad clean = zvtest::CountCleanLoad(load);
        ASSERT_GT(clean.allocations, 0);
        zvtest::ExpectEachFailingLoad(load, clean);
    }
}

}  // namespace
