/*
 * Forwards a command's requests for references and extra data to the list that owns it; mOwnerList
 * must be set before any of them.
 */
#include "Graphics/RenderingCommand.h"

#include "Graphics/RenderingCommandList.h"

namespace zv {

void RenderingCommand::MarshalObject(RefObject* object)
{
    mOwnerList->MarshalObject(object);
}

size_t RenderingCommand::AllocExtData(size_t byteCount, const void* source)
{
    return mOwnerList->AllocExtData(byteCount, source);
}

void* RenderingCommand::GetExtData(size_t offset) const
{
    return mOwnerList->GetExtData(offset);
}

}  // namespace zv
