/*
 * Writes a block of texture data when the command list runs, from a copy made in Create, so the
 * caller may reuse its memory at once.
 */
#include "Graphics/SetSubDataTextureCommand.h"

#include "Graphics/Device/ITexture.h"

namespace zv {

void SetSubDataTextureCommand::Create(Driver::ITexture* texture, const Point& point, const void* data,
                                      size_t byteCount, const Size& blockSize)
{
    MarshalObject(texture);
    mTexture = texture;
    mPoint = point;
    // Offset 0 marks an empty upload, which Execute passes on as null.
    mDataOffset = byteCount > 0 ? AllocExtData(byteCount, data) : 0;
    mByteCount = byteCount;
    mBlockSize = blockSize;
}

void SetSubDataTextureCommand::Execute()
{
    const void* data = mDataOffset != 0 ? GetExtData(mDataOffset) : nullptr;
    mTexture->SetSubData(mPoint, data, mByteCount, mBlockSize);
}

}  // namespace zv
