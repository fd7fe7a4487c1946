#pragma once

#include "Graphics/ColorF.h"
#include "Text/GenericString.h"

#include <cstdint>
#include <vector>

namespace zv {
namespace detail {

// What a `.x` mesh reader hands the model builder: one static mesh in the
// 36-byte vertex format 0x152 (position, normal, packed A8R8G8B8 colour,
// one two-float texture coordinate), its triangle indices, materials and
// attribute table.
struct XMeshData
{
    static constexpr uint32_t VertexFormat = 0x152;
    static constexpr int VertexSize = 36;

    struct Material
    {
        ColorF diffuse;
        ColorF ambient;
        ColorF specular;
        ColorF emissive;
        float power = 0.0f;
        // Empty where the material names no texture.
        String textureName;
    };

    // The faces that draw one attribute (material) id.
    struct AttributeRange
    {
        uint32_t attributeId = 0;
        uint32_t faceStart = 0;
        uint32_t faceCount = 0;
    };

    // The file holds animation: the model is left empty.
    bool isAnimated = false;
    int vertexCount = 0;
    // vertexCount * VertexSize bytes.
    std::vector<uint8_t> vertices;
    int faceCount = 0;
    bool is32BitIndices = false;
    // faceCount * 3 indices of 2 or 4 bytes.
    std::vector<uint8_t> indices;
    std::vector<Material> materials;
    std::vector<AttributeRange> attributeTable;
};

}  // namespace detail
}  // namespace zv
