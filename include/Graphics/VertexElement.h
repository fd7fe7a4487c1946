#pragma once

#include "Graphics/VertexElementType.h"
#include "Graphics/VertexElementUsage.h"

#include <cstdint>

namespace zv {

// One attribute of a vertex layout. Attributes are packed without padding,
// in declaration order.
struct VertexElement
{
    int32_t StreamIndex = 0;
    VertexElementType Type = VertexElementType::Unknown;
    VertexElementUsage Usage = VertexElementUsage::Unknown;
    int32_t UsageIndex = 0;

    // Bytes of one attribute of that type; 0 for Unknown and values outside
    // the enumeration.
    static int GetTypeSize(VertexElementType type);
    // Components of one attribute of that type; 0 likewise.
    static int GetComponentCount(VertexElementType type);
    // Byte offset of element `index` within a vertex: the sizes before it.
    static int GetElementOffset(const VertexElement* elements, int index);
    // The vertex size (stride): the sum of all element sizes.
    static int GetVertexStride(const VertexElement* elements, int count);
};

}  // namespace zv
