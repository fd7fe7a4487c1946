#pragma once

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include "OggFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

// Fixtures for the Ogg Vorbis and MP3 decoders: the Ogg files of
// OggFixtures.h, and a stream that fails or comes up short on demand.
namespace audiotest {

// A memory stream that raises zv::IOException, or reads short, once a read
// reaches past a given position.
class FaultyStream : public zv::MemoryStream
{
public:
    enum class Fault
    {
        Throw,
        Short,
    };

    FaultyStream(const std::vector<uint8_t>& bytes, int64_t faultFrom, Fault fault)
        : zv::MemoryStream(bytes.data(), bytes.size(), true), mFaultFrom(faultFrom), mFault(fault)
    {
    }

    size_t Read(void* buffer, size_t byteCount) override
    {
        const int64_t position = GetPosition();
        const int64_t left = GetLength() - position;
        const int64_t reach = position + (static_cast<int64_t>(byteCount) < left ? static_cast<int64_t>(byteCount) : left);
        if (reach > mFaultFrom) {
            ++mFaults;
            if (mFault == Fault::Throw) {
                ZV_THROW(zv::IOException("the medium went away"));
            }
            const int64_t allowed = mFaultFrom > position ? mFaultFrom - position : 0;
            return zv::MemoryStream::Read(buffer, static_cast<size_t>(allowed));
        }
        return zv::MemoryStream::Read(buffer, byteCount);
    }

    void SetFaultFrom(int64_t position) { mFaultFrom = position; }
    int GetFaultCount() const { return mFaults; }

private:
    int64_t mFaultFrom;
    Fault mFault;
    int mFaults = 0;
};

inline std::string MessageOf(const zv::Exception& e)
{
    return e.GetMessage();
}

}  // namespace audiotest
