#pragma once

#include "Math/Matrix.h"
#include "Text/GenericString.h"

#include <d3dx9.h>

#include <vector>

namespace zv {
namespace detail {

// A mesh container with what the loader keeps beside D3DX's fields.
struct DerivedD3DXMeshContainer : public D3DXMESHCONTAINER
{
    // One per material, empty where it names no texture; empty altogether
    // when the file gave no materials.
    std::vector<String> textureNames;
    // The mesh as D3DX passed it, kept only for a mesh with bones.
    ID3DXMesh* sourceMesh = nullptr;
    std::vector<Matrix> boneOffsetMatrices;
};

}  // namespace detail
}  // namespace zv
