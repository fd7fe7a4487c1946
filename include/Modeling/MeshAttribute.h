#pragma once

namespace zv {

// The part of the index buffer that one material draws.
struct MeshAttribute
{
    int MaterialIndex = 0;
    // First index in the index buffer.
    int StartIndex = 0;
    // Triangles.
    int PrimitiveNum = 0;
};

}  // namespace zv
