/*
 * Refers to bytes either at the caller's address or, after marshalling, by an offset into a
 * command list's extra data that is looked up again at each access.
 */
#include "Graphics/CommandBulkData.h"

#include "Base/Exception.h"
#include "Graphics/RenderingCommandList.h"

namespace zv {

const void* CommandBulkData::GetData() const
{
    return GetWritableData() != nullptr ? GetWritableData() : mSource;
}

void* CommandBulkData::GetWritableData() const
{
    return mExtDataOffset != 0 ? mOwnerList->GetExtData(mExtDataOffset) : nullptr;
}

void CommandBulkData::Marshal(RenderingCommandList* list)
{
    // Offset 0 means not yet marshalled, so a repeated call keeps the first list and its block.
    if (mExtDataOffset != 0) {
        return;
    }
    if (list == nullptr) {
        ZV_THROW(ArgumentException("Bulk data is marshalled into no list."));
    }
    mExtDataOffset = list->AllocExtData(mByteCount, mSource);
    mOwnerList = list;
}

void CommandBulkData::Alloc(RenderingCommandList* list, size_t byteCount)
{
    mByteCount = byteCount;
    Marshal(list);
}

}  // namespace zv
