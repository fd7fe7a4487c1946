/*
 * Computes the sizes and offsets of vertex elements from a table of types, treating a vertex as
 * its elements packed in order without padding.
 */
#include "Graphics/VertexElement.h"

#include <iterator>

namespace zv {

namespace {

struct VertexElementTypeInfo
{
    int componentCount;
    int byteCount;
};

// Indexed by the type value.
constexpr VertexElementTypeInfo VertexElementTypeTable[] = {
    {0, 0},   // Unknown
    {1, 4},   // Float1
    {2, 8},   // Float2
    {3, 12},  // Float3
    {4, 16},  // Float4
    {4, 4},   // Ubyte4
    {4, 4},   // Color
    {2, 4},   // Short2
    {4, 8},   // Short4
};

const VertexElementTypeInfo& Lookup(VertexElementType type)
{
    const auto index = static_cast<int32_t>(type);
    // A value outside the table is treated as Unknown, so it adds 0 bytes to a stride instead of
    // reading past the array.
    if (index < 0 || index >= static_cast<int32_t>(std::size(VertexElementTypeTable))) {
        return VertexElementTypeTable[0];
    }
    return VertexElementTypeTable[index];
}

}  // namespace

int VertexElement::GetTypeSize(VertexElementType type)
{
    return Lookup(type).byteCount;
}

int VertexElement::GetComponentCount(VertexElementType type)
{
    return Lookup(type).componentCount;
}

int VertexElement::GetElementOffset(const VertexElement* elements, int index)
{
    // An element starts where those before it end, so the offset is the stride of the first index
    // elements. Float3, Float2, Color start at 0, 12 and 20, with a stride of 24.
    return GetVertexStride(elements, index);
}

int VertexElement::GetVertexStride(const VertexElement* elements, int count)
{
    int stride = 0;
    for (int i = 0; elements != nullptr && i < count; ++i) {
        stride += GetTypeSize(elements[i].Type);
    }
    return stride;
}

}  // namespace zv
