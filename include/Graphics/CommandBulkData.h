#pragma once

#include <cstddef>

namespace zv {

class RenderingCommandList;

// A block of bytes a command needs when it runs. Until it is marshalled it
// refers to the caller's bytes; afterwards to its copy in the list's extra
// data, which stays valid whatever happens to the source.
class CommandBulkData
{
public:
    CommandBulkData() = default;
    CommandBulkData(const void* source, size_t byteCount) : mSource(source), mByteCount(byteCount) {}

    const void* GetData() const;
    // The copy in the list, for a producer that writes its bytes straight
    // into it after Alloc; null while not marshalled.
    void* GetWritableData() const;
    size_t GetByteCount() const { return mByteCount; }
    bool IsMarshalled() const { return mExtDataOffset != 0; }

    // Copies the bytes into the list once; a null source only reserves.
    void Marshal(RenderingCommandList* list);
    // Reserves byteCount bytes in the list without a source.
    void Alloc(RenderingCommandList* list, size_t byteCount);

private:
    const void* mSource = nullptr;
    size_t mByteCount = 0;
    RenderingCommandList* mOwnerList = nullptr;
    size_t mExtDataOffset = 0;
};

}  // namespace zv
