#pragma once

#include "Base/RefPtr.h"
#include "Graphics/RenderingCommand.h"

#include <cstddef>

namespace zv {

// Writes a copy of a buffer's bytes into its device buffer on the
// rendering thread; TDeviceBuffer is a vertex or an index buffer.
template<typename TDeviceBuffer>
class BufferUploadCommand : public RenderingCommand
{
public:
    void Create(TDeviceBuffer* buffer, const void* data, size_t byteCount)
    {
        mBuffer = buffer;
        mDataOffset = byteCount > 0 ? AllocExtData(byteCount, data) : 0;
        mByteCount = byteCount;
    }
    void Execute() override
    {
        if (mByteCount > 0) {
            mBuffer->SetSubData(0, GetExtData(mDataOffset), mByteCount);
        }
    }

private:
    RefPtr<TDeviceBuffer> mBuffer;
    size_t mDataOffset = 0;
    size_t mByteCount = 0;
};

}  // namespace zv
