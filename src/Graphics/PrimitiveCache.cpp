/*
 * Collects vertices and indices in memory and copies them into device buffers on Commit. Commit
 * leaves the collected data in place, so Clear has to run before an unrelated batch is gathered.
 */
#include "Graphics/PrimitiveCache.h"

#include "Base/Exception.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IVertexBuffer.h"

namespace zv {
namespace detail {

PrimitiveCache::PrimitiveCache()
{
    mVertices.Reserve(1024);
    mIndices.Reserve(1024);
}

void PrimitiveCache::Clear()
{
    mVertices.Clear();
    mIndices.Clear();
}

void PrimitiveCache::Commit(Driver::IVertexBuffer* vertexBuffer, Driver::IIndexBuffer* indexBuffer)
{
    if (vertexBuffer == nullptr || indexBuffer == nullptr) {
        ZV_THROW(ArgumentException("The primitive cache commits into two buffers."));
    }
    // Both uploads start at offset 0 and cover only the bytes in use, not the reserved capacity.
    vertexBuffer->SetSubData(0, mVertices.GetBuffer(), static_cast<size_t>(mVertices.GetBufferUsedByteCount()));
    indexBuffer->SetSubData(0, mIndices.GetBuffer(), static_cast<size_t>(mIndices.GetBufferUsedByteCount()));
}

}  // namespace detail
}  // namespace zv
