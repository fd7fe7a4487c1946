#pragma once

#include "Graphics/VertexElementUsage.h"

#include <GL/glew.h>

#include <cstdint>

namespace zv {
namespace Driver {

// One vertex attribute as glVertexAttribPointer takes it.
struct ZVGLVertexElement
{
    VertexElementUsage Usage = VertexElementUsage::Unknown;
    int32_t UsageIndex = 0;
    int32_t ComponentCount = 0;
    GLenum ComponentType = 0;
    bool Normalized = false;
    int32_t Stride = 0;
    int32_t ByteOffset = 0;
};

}  // namespace Driver
}  // namespace zv
