#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Graphics/RenderingCommand.h"
#include "Threading/ConditionFlag.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace zv {

namespace Driver {
class IGraphicsDevice;
class IRenderer;
}  // namespace Driver

// The unit of work the main thread hands to the rendering thread: commands
// stored back to back in one growing buffer, extra data in a second one,
// and the engine objects they keep alive. One thread uses a list at a time
// (the recorder until the push, the rendering thread until the reset), so
// it has no lock.
class RenderingCommandList : public RefObject
{
public:
    // Commands are aligned to their type, up to this; extra data always to
    // this, which strict-alignment targets and the sanitizers need.
    static constexpr size_t MaxAlignment = 16;
    static constexpr size_t InitialBufferSize = 20;
    // What a buffer keeps between frames whatever they need. Above it, a
    // reset after a frame that used at most half of the buffer gives the
    // rest back (a burst of uploads), while frames of one size keep
    // theirs and allocate nothing again.
    static constexpr size_t SteadyBufferSize = size_t(1) << 20;

    RenderingCommandList();
    ~RenderingCommandList() override;
    RenderingCommandList(const RenderingCommandList&) = delete;
    RenderingCommandList& operator=(const RenderingCommandList&) = delete;

    // Reserves byteCount bytes at the next multiple of alignment (a power of
    // two up to MaxAlignment) and copies source into them when not null.
    // Throws zv::OverflowException when the size cannot be represented.
    size_t AllocCommand(size_t byteCount, const void* source, size_t alignment = MaxAlignment);
    // Valid until the next command allocation.
    RenderingCommand* GetCommand(size_t offset);
    // The same on the extra-data buffer; offsets are multiples of
    // MaxAlignment and never 0, which stands for no extra data.
    size_t AllocExtData(size_t byteCount, const void* source);
    // Valid until the next extra-data allocation.
    void* GetExtData(size_t offset);
    // Keeps one reference until PostExecute; null is ignored.
    void MarshalObject(RefObject* object);

    // Records a command built by T's constructor from args.
    template<typename T, typename... Args>
    void AddCommand(Args&&... args)
    {
        const size_t offset = Reserve<T>();
        T* command;
        try {
            command = new (GetCommand(offset)) T(std::forward<Args>(args)...);
        } catch (...) {
            mCommandBufferUsed = offset;
            throw;
        }
        Append(command, offset);
    }

    // Records a zero-filled, default-constructed command whose Create takes
    // args once it belongs to the list, so that Create may marshal objects
    // and allocate extra data.
    template<typename T, typename... Args>
    void AddCreatedCommand(Args&&... args)
    {
        const size_t offset = Reserve<T>();
        std::memset(static_cast<void*>(GetCommand(offset)), 0, sizeof(T));
        T* command = new (GetCommand(offset)) T();
        static_cast<RenderingCommand*>(command)->mOwnerList = this;
        try {
            command->Create(std::forward<Args>(args)...);
        } catch (...) {
            Discard(command, offset);
            throw;
        }
        Append(command, offset);
    }

    // Runs every recorded command in order and destroys each right after
    // it ran. An exception leaves at the failing command; PostExecute
    // destroys that one and the rest.
    void Execute(Driver::IGraphicsDevice* device);
    // Destroys the commands not yet destroyed, empties both buffers (which
    // keep their size, but for what a burst took above SteadyBufferSize)
    // and releases the marshalled objects.
    void PostExecute();
    void WaitForIdle() const { mIdle.Wait(); }

    Driver::IGraphicsDevice* GetCurrentDevice() const { return mCurrentDevice; }
    Driver::IRenderer* GetCurrentRenderer() const { return mCurrentRenderer; }
    int GetCommandCount() const { return mCommandOffsets.GetCount(); }
    size_t GetCommandBufferSize() const { return mCommandBuffer.size; }
    size_t GetExtDataBufferSize() const { return mExtDataBuffer.size; }
    int GetMarshalledObjectCount() const { return mMarshalledObjects.GetCount(); }

    // Set by the rendering thread's push, cleared by its reset.
    ConditionFlag& GetQueuedFlag() { return mQueued; }
    // Cleared by the push, set once the rendering thread has reset the list.
    ConditionFlag& GetIdleFlag() { return mIdle; }

private:
    // Storage aligned to MaxAlignment, of a size that need not be a
    // multiple of it.
    struct AlignedBuffer
    {
        struct alignas(MaxAlignment) Block
        {
            unsigned char bytes[MaxAlignment];
        };
        // Allocated through the aligned operator new: a plain new[] of an
        // over-aligned type gets only the C library's 8 bytes on 32-bit
        // Windows.
        struct AlignedDelete
        {
            void operator()(Block* block) const { ::operator delete[](block, std::align_val_t(MaxAlignment)); }
        };
        std::unique_ptr<Block[], AlignedDelete> blocks;
        size_t size = 0;

        unsigned char* Data() const { return reinterpret_cast<unsigned char*>(blocks.get()); }
        void Grow(size_t newSize, size_t usedBytes);
        // After a reset: gives back what a frame that used `used` bytes
        // did not need of a buffer above the steady size.
        void Trim(size_t used);
    };

    template<typename T>
    size_t Reserve()
    {
        static_assert(std::is_base_of<RenderingCommand, T>::value, "a command derives from RenderingCommand");
        static_assert(alignof(T) <= MaxAlignment, "commands are aligned to at most MaxAlignment");
        return AllocCommand(sizeof(T), nullptr, alignof(T));
    }
    // Sets the owner, marshals the bulk data and makes the command part of
    // the list; a failure discards it.
    void Append(RenderingCommand* command, size_t offset);
    // Destroys a command that never became part of the list; the next
    // allocation reuses its bytes.
    void Discard(RenderingCommand* command, size_t offset);
    static size_t Allocate(AlignedBuffer& buffer, size_t& used, size_t byteCount, const void* source,
                           size_t alignment);
    void DestroyRemainingCommands();
    void ReleaseMarshalledObjects();

    Array<size_t> mCommandOffsets;
    AlignedBuffer mCommandBuffer;
    size_t mCommandBufferUsed = 0;
    AlignedBuffer mExtDataBuffer;
    size_t mExtDataUsed = FirstExtDataUse;
    Array<RefObject*> mMarshalledObjects;
    Driver::IGraphicsDevice* mCurrentDevice = nullptr;
    Driver::IRenderer* mCurrentRenderer = nullptr;
    // Commands before this index have been destroyed after running.
    int mDestroyedCount = 0;
    ConditionFlag mQueued;
    ConditionFlag mIdle;

    // Extra data starts past 0, so that offset 0 can mean none.
    static constexpr size_t FirstExtDataUse = 4;
};

}  // namespace zv
