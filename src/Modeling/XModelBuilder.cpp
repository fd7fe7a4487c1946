/*
 * Builds a model from a parsed mesh record. Build first checks the record's sizes, indices and
 * face ranges, then creates empty vertex and index buffers, fills them under a lock and finally
 * sets up the materials. The copying code does no bounds checks of its own and relies on that
 * first pass. Each 36-byte source vertex is widened to the 192-byte model layout, so the element
 * table, the offsets and ModelVertexSize must change together.
 */
#include "XModelBuilder.h"

#include "XMeshData.h"

#include "Base/Exception.h"
#include "Graphics/Texture2D.h"
#include "Modeling/ModelCore.h"
#include "Modeling/ModelManager.h"

#include <cstring>

namespace zv {
namespace detail {
namespace {

// The elements are packed in this order without gaps: 12 + 16 + 16 + 12 + 16 + 8 bytes up to the
// first texture coordinate, then five times 16, twice 12 and twice 4, which makes 192.
constexpr VertexElement ModelVertexElements[XModelBuilder::VertexElementCount] = {
    {0, VertexElementType::Float3, VertexElementUsage::Position, 0},
    {0, VertexElementType::Float4, VertexElementUsage::BlendWeight, 0},
    {0, VertexElementType::Float4, VertexElementUsage::BlendIndices, 0},
    {0, VertexElementType::Float3, VertexElementUsage::Normal, 0},
    {0, VertexElementType::Float4, VertexElementUsage::Color, 0},
    {0, VertexElementType::Float2, VertexElementUsage::TexCoord, 0},
    {0, VertexElementType::Float4, VertexElementUsage::TexCoord, 1},
    {0, VertexElementType::Float4, VertexElementUsage::TexCoord, 2},
    {0, VertexElementType::Float4, VertexElementUsage::TexCoord, 3},
    {0, VertexElementType::Float4, VertexElementUsage::TexCoord, 4},
    {0, VertexElementType::Float4, VertexElementUsage::TexCoord, 5},
    {0, VertexElementType::Float3, VertexElementUsage::TexCoord, 6},
    {0, VertexElementType::Float3, VertexElementUsage::TexCoord, 7},
    {0, VertexElementType::Float1, VertexElementUsage::TexCoord, 8},
    {0, VertexElementType::Float1, VertexElementUsage::PointSize, 15},
};

// Byte offsets in the model vertex and in the 36-byte source vertex.
constexpr size_t PositionOffset = 0;
// Position (12) and the two blend elements (16 each) come first: 12 + 16 + 16 = 44.
constexpr size_t NormalOffset = 44;
constexpr size_t ColorOffset = 56;
constexpr size_t TexCoordOffset = 72;
constexpr size_t SourcePositionOffset = 0;
constexpr size_t SourceNormalOffset = 12;
// The source colour is four packed bytes here, while the model vertex holds four floats, which is
// why the offsets after it differ.
constexpr size_t SourceColorOffset = 24;
constexpr size_t SourceTexCoordOffset = 28;

// Throws on the first mismatch and changes nothing, so a bad record is refused before any buffer
// is created.
void CheckRecord(const XMeshData& data)
{
    if (data.vertexCount <= 0) {
        ZV_THROW(InvalidFormatException("XFile error: fvf invalid."));
    }
    const size_t indexSize = data.is32BitIndices ? 4 : 2;
    // The sizes must match exactly, not just suffice. With 4 vertices and 2 faces of 16-bit
    // indices, that means 144 vertex bytes and 12 index bytes.
    if (data.faceCount <= 0 || data.vertices.size() != static_cast<size_t>(data.vertexCount) * XMeshData::VertexSize
        || data.indices.size() != static_cast<size_t>(data.faceCount) * 3 * indexSize) {
        ZV_THROW(ArgumentException("mesh record: %d vertices in %d bytes, %d faces in %d bytes", data.vertexCount,
                                   static_cast<int>(data.vertices.size()), data.faceCount,
                                   static_cast<int>(data.indices.size())));
    }
    const size_t indexCount = static_cast<size_t>(data.faceCount) * 3;
    for (size_t i = 0; i < indexCount; ++i) {
        uint32_t index = 0;
        if (data.is32BitIndices) {
            // The indices lie in a plain byte array, so they are copied out rather than read
            // through a cast pointer, which could break alignment and aliasing rules.
            std::memcpy(&index, &data.indices[i * 4], 4);
        } else {
            uint16_t index16 = 0;
            std::memcpy(&index16, &data.indices[i * 2], 2);
            index = index16;
        }
        // Valid indices run from 0 to vertexCount - 1, so an index equal to the count is refused
        // too.
        if (index >= static_cast<uint32_t>(data.vertexCount)) {
            ZV_THROW(ArgumentException("mesh record: index %u of %d vertices", index, data.vertexCount));
        }
    }
    for (const XMeshData::AttributeRange& range : data.attributeTable) {
        // Added in 64 bits, because a 32-bit sum could wrap: 0xFFFFFFFF + 2 would give 1 and pass
        // the test.
        if (static_cast<uint64_t>(range.faceStart) + range.faceCount > static_cast<uint64_t>(data.faceCount)) {
            ZV_THROW(ArgumentException("mesh record: attribute range %u+%u of %d faces", range.faceStart,
                                       range.faceCount, data.faceCount));
        }
    }
}

void ConvertVertex(const uint8_t* source, uint8_t* target)
{
    // The source has no blend weights, blend indices, extra texture coordinates or point size.
    // Clearing the whole vertex first leaves these at zero instead of whatever the locked buffer
    // held.
    std::memset(target, 0, XModelBuilder::ModelVertexSize);
    std::memcpy(target + PositionOffset, source + SourcePositionOffset, 12);
    std::memcpy(target + NormalOffset, source + SourceNormalOffset, 12);
    std::memcpy(target + TexCoordOffset, source + SourceTexCoordOffset, 8);
    uint32_t packed = 0;
    std::memcpy(&packed, source + SourceColorOffset, 4);
    // The shifts take red, green, blue and then alpha from the packed value and scale each to
    // 0..1. For example, 0xFF804020 becomes about 0.502, 0.251, 0.125 and 1.0.
    const float color[4] = {
        static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
        static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
        static_cast<float>(packed & 0xFF) / 255.0f,
        static_cast<float>((packed >> 24) & 0xFF) / 255.0f,
    };
    std::memcpy(target + ColorOffset, color, sizeof(color));
}

void FillBuffers(ModelCore* model, const XMeshData& data)
{
    ByteBuffer* vertices = model->VertexBuffer->Lock();
    for (int i = 0; i < data.vertexCount; ++i) {
        ConvertVertex(&data.vertices[static_cast<size_t>(i) * XMeshData::VertexSize],
                      vertices->GetData() + static_cast<size_t>(i) * XModelBuilder::ModelVertexSize);
    }
    model->VertexBuffer->Unlock();
    ByteBuffer* indices = model->IndexBuffer->Lock();
    // The indices are copied unchanged, since Build picks the index buffer format from the same
    // is32BitIndices flag that describes these bytes.
    std::memcpy(indices->GetData(), data.indices.data(), data.indices.size());
    model->IndexBuffer->Unlock();
}

// A material without faces has no entry of its own, so entries are matched
// by id rather than by position.
MeshAttribute FindSubset(const XMeshData& data, int materialIndex)
{
    // If no range carries this id, the start and count keep the defaults of MeshAttribute.
    MeshAttribute subset;
    subset.MaterialIndex = materialIndex;
    for (const XMeshData::AttributeRange& range : data.attributeTable) {
        if (range.attributeId == static_cast<uint32_t>(materialIndex)) {
            // Ranges count faces while the subset starts at an index, so faceStart 10 becomes
            // StartIndex 30. The first matching range wins, and later ones with the same id are
            // ignored.
            subset.StartIndex = static_cast<int>(range.faceStart * 3);
            subset.PrimitiveNum = static_cast<int>(range.faceCount);
            break;
        }
    }
    return subset;
}

void FillMaterials(ModelManager* manager, ModelCore* model, const XMeshData& data, const PathName& parentDirectory,
                   ModelCreationFlag flags)
{
    const int count = static_cast<int>(data.materials.size());
    // Both arrays get the same length, so that attribute j belongs to material j.
    model->Material.Materials.Resize(count);
    model->Material.Attributes.Resize(count);
    for (int j = 0; j < count; ++j) {
        const XMeshData::Material& source = data.materials[static_cast<size_t>(j)];
        Material& material = model->Material.Materials[j];
        material.Diffuse = source.diffuse;
        material.Ambient = source.ambient;
        material.Specular = source.specular;
        material.Emissive = source.emissive;
        material.Power = source.power;
        if (!source.textureName.IsEmpty()) {
            // The result may be null when the flags allow a missing texture; the material then
            // simply has none.
            material.Texture = manager->CreateTexture(parentDirectory, source.textureName, flags);
        }
        model->Material.Attributes[j] = FindSubset(data, j);
    }
}

}  // namespace

const VertexElement* XModelBuilder::GetVertexElements()
{
    // Points at a static table of VertexElementCount entries with no end marker. The caller must
    // pass the count along and must not free it.
    return ModelVertexElements;
}

RefPtr<ModelCore> XModelBuilder::Build(ModelManager* manager, const XMeshData& data, const PathName& parentDirectory,
                                       bool isDynamic, ModelCreationFlag flags)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("no model manager"));
    }
    RefPtr<ModelCore> model = NewObject<ModelCore>();
    // Comes before the check, so an animated record may leave its counts and arrays empty.
    if (data.isAnimated) {
        return model;
    }
    CheckRecord(data);
    const DeviceResourceUsage usage = isDynamic ? DeviceResourceUsage::Dynamic : DeviceResourceUsage::Static;
    // Both buffers are created without initial data, because the vertices still have to be
    // converted; FillBuffers writes them afterwards.
    model->VertexBuffer = VertexBuffer::Create(manager->GetGraphicsManager(), ModelVertexElements,
                                               VertexElementCount, data.vertexCount, nullptr, usage);
    model->IndexBuffer = IndexBuffer::Create(manager->GetGraphicsManager(), data.faceCount * 3, nullptr,
                                             data.is32BitIndices ? IndexBufferFormat::Index32
                                                                 : IndexBufferFormat::Index16,
                                             usage);
    FillBuffers(model.Get(), data);
    FillMaterials(manager, model.Get(), data, parentDirectory, flags);
    return model;
}

}  // namespace detail
}  // namespace zv
