#pragma once

#include "Base/RefPtr.h"
#include "IO/PathName.h"
#include "Modeling/ModelCreationFlag.h"

namespace zv {

class ModelCore;
struct VertexElement;

namespace detail {

class ModelManager;
struct XMeshData;

// Turns a mesh record into a model: the engine's model vertex layout,
// buffers, materials with their textures, one subset per material.
class XModelBuilder
{
public:
    XModelBuilder() = delete;

    static constexpr int VertexElementCount = 15;
    static constexpr int ModelVertexSize = 192;

    // A record whose byte counts disagree with its counts or whose indices
    // reach past its vertices: zv::ArgumentException; no vertices:
    // zv::InvalidFormatException.
    static RefPtr<ModelCore> Build(ModelManager* manager, const XMeshData& data, const PathName& parentDirectory,
                                   bool isDynamic, ModelCreationFlag flags);

    static const VertexElement* GetVertexElements();
};

}  // namespace detail
}  // namespace zv
