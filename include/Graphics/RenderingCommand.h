#pragma once

#include <cstddef>

namespace zv {

class RefObject;
class RenderingCommandList;

// One operation that must reach the device. A command lives in a list's
// command buffer (threaded mode) or on the stack (immediate mode); the
// buffer moves commands by copying their bytes, so a command holds no
// pointer into itself, another command or the list's buffers.
class RenderingCommand
{
public:
    RenderingCommand() = default;
    virtual ~RenderingCommand() = default;

    virtual void Execute() = 0;

    // The list, once the command has been recorded into one.
    RenderingCommandList* GetOwnerList() const { return mOwnerList; }

protected:
    // Marshals every CommandBulkData member into the owner list; called by
    // the list right after construction. Commands without bulk data keep
    // this one.
    virtual void MarshalBulkData() {}

    // These forward to the owner list; the command must be in one.
    void MarshalObject(RefObject* object);
    size_t AllocExtData(size_t byteCount, const void* source);
    void* GetExtData(size_t offset) const;

private:
    friend class RenderingCommandList;

    RenderingCommandList* mOwnerList = nullptr;
};

}  // namespace zv
