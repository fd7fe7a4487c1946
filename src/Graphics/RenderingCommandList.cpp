/*
 * Stores recorded commands and their extra data in two growing byte buffers and later runs the
 * commands in order. Positions are kept as offsets, because growing a buffer moves its contents
 * and leaves pointers into it stale. A list is filled, run by Execute and made reusable by
 * PostExecute, which must follow even when Execute threw or was skipped. mDestroyedCount records
 * how far destruction has come, so that no command is destroyed twice.
 */
#include "Graphics/RenderingCommandList.h"

#include "Base/Exception.h"
#include "Graphics/Device/IGraphicsDevice.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace zv {

namespace {

constexpr size_t MaxSize = std::numeric_limits<size_t>::max();

// Rounds up to a power of two by adding and masking off the low bits: 13 with alignment 8 gives
// 20, masked to 16. The check keeps the sum from wrapping round to a small offset.
size_t AlignUp(size_t value, size_t alignment)
{
    if (value > MaxSize - (alignment - 1)) {
        ZV_THROW(OverflowException());
    }
    return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

// Rounds up to whole blocks: 40 bytes with a MaxAlignment of 16 take 3, though size records 40.
// The old blocks go only once the used bytes are copied, so a failed allocation changes nothing.
void RenderingCommandList::AlignedBuffer::Grow(size_t newSize, size_t usedBytes)
{
    const size_t blockCount = newSize / MaxAlignment + (newSize % MaxAlignment != 0 ? 1 : 0);
    std::unique_ptr<Block[], AlignedDelete> grown(
        static_cast<Block*>(::operator new[](blockCount * sizeof(Block), std::align_val_t(MaxAlignment))));
    if (usedBytes > 0) {
        std::memcpy(grown.get(), blocks.get(), usedBytes);
    }
    blocks = std::move(grown);
    size = newSize;
}

void RenderingCommandList::AlignedBuffer::Trim(size_t used)
{
    // Only a buffer above the steady size and at most half used shrinks. The 0 passed to Grow
    // below drops the contents, so the commands must be destroyed first.
    if (size <= SteadyBufferSize || used > size / 2) {
        return;
    }
    try {
        Grow(std::max(SteadyBufferSize, used), 0);
    } catch (const std::bad_alloc&) {
        // The larger buffer stays: it serves as well, it only costs memory.
    }
}

RenderingCommandList::RenderingCommandList() : mQueued(false), mIdle(true)
{
    mCommandOffsets.Reserve(20);
    mCommandBuffer.Grow(InitialBufferSize, 0);
    mExtDataBuffer.Grow(InitialBufferSize, 0);
}

RenderingCommandList::~RenderingCommandList()
{
    DestroyRemainingCommands();
    ReleaseMarshalledObjects();
}

size_t RenderingCommandList::Allocate(AlignedBuffer& buffer, size_t& used, size_t byteCount, const void* source,
                                      size_t alignment)
{
    if (alignment == 0 || alignment > MaxAlignment || (alignment & (alignment - 1)) != 0) {
        ZV_THROW(ArgumentException("The alignment %zu is not a power of two up to %zu.", alignment, MaxAlignment));
    }
    const size_t offset = AlignUp(used, alignment);
    if (byteCount > MaxSize - offset) {
        ZV_THROW(OverflowException());
    }
    const size_t end = offset + byteCount;
    if (end > buffer.size) {
        // Geometric growth as the buffer always had it; padding may ask for
        // a little more.
        const size_t step = std::max(buffer.size, byteCount);
        // With 1024 bytes, 1000 used and 100 more asked for, the buffer doubles to 2048; a request
        // of 5000 makes it 6024 instead.
        const size_t grown = step > MaxSize - buffer.size ? MaxSize : buffer.size + step;
        buffer.Grow(std::max(grown, end), used);
    }
    if (source != nullptr && byteCount > 0) {
        std::memcpy(buffer.Data() + offset, source, byteCount);
    }
    used = end;
    return offset;
}

size_t RenderingCommandList::AllocCommand(size_t byteCount, const void* source, size_t alignment)
{
    return Allocate(mCommandBuffer, mCommandBufferUsed, byteCount, source, alignment);
}

RenderingCommand* RenderingCommandList::GetCommand(size_t offset)
{
    return reinterpret_cast<RenderingCommand*>(mCommandBuffer.Data() + offset);
}

size_t RenderingCommandList::AllocExtData(size_t byteCount, const void* source)
{
    return Allocate(mExtDataBuffer, mExtDataUsed, byteCount, source, MaxAlignment);
}

void* RenderingCommandList::GetExtData(size_t offset)
{
    return mExtDataBuffer.Data() + offset;
}

void RenderingCommandList::MarshalObject(RefObject* object)
{
    if (object == nullptr) {
        return;
    }
    mMarshalledObjects.Add(object);
    object->AddRef();
}

void RenderingCommandList::Append(RenderingCommand* command, size_t offset)
{
    command->mOwnerList = this;
    try {
        command->MarshalBulkData();
        // Recorded last: a command discarded after a failure must not be listed, or it would be
        // destroyed again.
        mCommandOffsets.Add(offset);
    } catch (...) {
        Discard(command, offset);
        throw;
    }
}

void RenderingCommandList::Discard(RenderingCommand* command, size_t offset)
{
    command->~RenderingCommand();
    mCommandBufferUsed = offset;
}

void RenderingCommandList::Execute(Driver::IGraphicsDevice* device)
{
    mCurrentDevice = device;
    mCurrentRenderer = device != nullptr ? device->GetRenderer() : nullptr;
    for (int i = mDestroyedCount; i < mCommandOffsets.GetCount(); ++i) {
        RenderingCommand* command = GetCommand(mCommandOffsets[i]);
        command->Execute();
        command->~RenderingCommand();
        // Counted only after the destructor: if command 2 of 0 to 4 throws, the count stays 2 and
        // DestroyRemainingCommands takes 2, 3 and 4.
        mDestroyedCount = i + 1;
    }
    mCurrentDevice = nullptr;
    mCurrentRenderer = nullptr;
}

void RenderingCommandList::DestroyRemainingCommands()
{
    // What a failed or dropped command holds is released here, not leaked.
    for (int i = mDestroyedCount; i < mCommandOffsets.GetCount(); ++i) {
        GetCommand(mCommandOffsets[i])->~RenderingCommand();
    }
    mDestroyedCount = 0;
}

void RenderingCommandList::PostExecute()
{
    DestroyRemainingCommands();
    mCommandBuffer.Trim(mCommandBufferUsed);
    mExtDataBuffer.Trim(mExtDataUsed);
    mCommandOffsets.Clear();
    mCommandBufferUsed = 0;
    // Not a plain 0, since commands read offset 0 as having no data.
    mExtDataUsed = FirstExtDataUse;
    mCurrentDevice = nullptr;
    mCurrentRenderer = nullptr;
    // Comes after the commands are destroyed, as they may rely on these references up to their
    // end.
    ReleaseMarshalledObjects();
}

void RenderingCommandList::ReleaseMarshalledObjects()
{
    Array<RefObject*> objects;
    // The member is emptied before the first Release, so nothing is released twice if a Release
    // leads back here.
    std::swap(objects, mMarshalledObjects);
    for (RefObject* object : objects) {
        object->Release();
    }
}

}  // namespace zv
