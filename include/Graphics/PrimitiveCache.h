#pragma once

#include "Graphics/DrawingContextImpl.h"
#include "Graphics/GrowableBuffer.h"

#include <cstdint>

namespace zv {

namespace Driver {
class IIndexBuffer;
class IVertexBuffer;
}  // namespace Driver

namespace detail {

// Vertices of the drawing context's layout and 16-bit indices, gathered on
// the CPU and uploaded in one go.
class PrimitiveCache
{
public:
    PrimitiveCache();

    void AddVertex(const DrawingContextImpl::Vertex& vertex) { mVertices.Add(vertex); }
    void AddIndex(uint16_t index) { mIndices.Add(index); }
    void Clear();
    // Writes both from offset 0; the buffers must hold them.
    void Commit(Driver::IVertexBuffer* vertexBuffer, Driver::IIndexBuffer* indexBuffer);

    int GetVertexCount() const { return mVertices.GetCount(); }
    int GetIndexCount() const { return mIndices.GetCount(); }

private:
    GrowableBuffer<DrawingContextImpl::Vertex> mVertices;
    GrowableBuffer<uint16_t> mIndices;
};

}  // namespace detail
}  // namespace zv
