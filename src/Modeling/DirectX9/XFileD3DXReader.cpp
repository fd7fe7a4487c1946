/*
 * Loads a `.x` file from memory through D3DX and copies its one mesh into a record that holds no
 * Direct3D objects. Read lets AllocateHierarchy build the containers, raises any stored exception,
 * checks the container and its vertex format, and then copies vertices, indices, materials and
 * attribute ranges in turn. A guard object releases the frame tree and the animation controller on
 * every way out. The copy helpers rely on Read's checks and must not run before them.
 */
#include "DirectX9/XFileD3DXReader.h"

#include "DirectX9/AllocateHierarchy.h"
#include "XMeshData.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9Module.h"

#include "Base/Exception.h"

#include <cstring>

namespace zv {
namespace detail {
namespace {

// D3DXMESH_MANAGED | D3DXMESH_32BIT.
constexpr DWORD LoadOptions = 0x221;

// Releases the hierarchy and the animation controller however the load
// ends; the hierarchy's callbacks never throw.
class LoadedHierarchy
{
public:
    explicit LoadedHierarchy(AllocateHierarchy& hierarchy) : mHierarchy(hierarchy) {}
    // D3DXFrameDestroy walks the tree and calls back into the hierarchy to free each record, so
    // the hierarchy must outlive this object.
    ~LoadedHierarchy()
    {
        if (root != nullptr) {
            Driver::DX9Module::D3DXFrameDestroy(root, &mHierarchy);
        }
        Driver::ReleaseCom(controller);
    }
    LoadedHierarchy(const LoadedHierarchy&) = delete;
    LoadedHierarchy& operator=(const LoadedHierarchy&) = delete;

    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;

private:
    AllocateHierarchy& mHierarchy;
};

ColorF ToColorF(const D3DCOLORVALUE& value)
{
    return ColorF(value.r, value.g, value.b, value.a);
}

// Copies the whole buffer as one block, which is right only when the mesh's stride equals
// VertexSize; Read checks that first.
void CopyVertices(ID3DXMesh* mesh, XMeshData* result)
{
    result->vertexCount = static_cast<int>(mesh->GetNumVertices());
    // Sized before the lock, so that a failed allocation can't leave the buffer locked.
    result->vertices.resize(static_cast<size_t>(result->vertexCount) * XMeshData::VertexSize);
    void* source = nullptr;
    ZV_DX9_CHECK(mesh->LockVertexBuffer(D3DLOCK_READONLY, &source));
    std::memcpy(result->vertices.data(), source, result->vertices.size());
    mesh->UnlockVertexBuffer();
}

void CopyIndices(ID3DXMesh* mesh, XMeshData* result)
{
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    ZV_DX9_CHECK(mesh->GetIndexBuffer(&indexBuffer));
    D3DINDEXBUFFER_DESC desc = {};
    const HRESULT described = indexBuffer->GetDesc(&desc);
    // Released before the result is checked, so a failing GetDesc doesn't leak the buffer.
    indexBuffer->Release();
    ZV_DX9_CHECK(described);
    result->is32BitIndices = desc.Format != D3DFMT_INDEX16;
    result->faceCount = static_cast<int>(mesh->GetNumFaces());
    // Three indices per face: 12 faces take 72 bytes with 16-bit indices and 144 with 32-bit ones.
    result->indices.resize(static_cast<size_t>(result->faceCount) * 3 * (result->is32BitIndices ? 4 : 2));
    void* source = nullptr;
    ZV_DX9_CHECK(mesh->LockIndexBuffer(D3DLOCK_READONLY, &source));
    std::memcpy(result->indices.data(), source, result->indices.size());
    mesh->UnlockIndexBuffer();
}

void CopyMaterials(const DerivedD3DXMeshContainer& container, XMeshData* result)
{
    for (DWORD j = 0; j < container.NumMaterials; ++j) {
        const D3DMATERIAL9& source = container.pMaterials[j].MatD3D;
        XMeshData::Material material;
        material.diffuse = ToColorF(source.Diffuse);
        material.ambient = ToColorF(source.Ambient);
        material.specular = ToColorF(source.Specular);
        material.emissive = ToColorF(source.Emissive);
        material.power = source.Power;
        // The list is shorter than the material count when the container holds the grey default;
        // the material then keeps its initial texture name.
        if (j < container.textureNames.size()) {
            material.textureName = container.textureNames[j];
        }
        result->materials.push_back(material);
    }
}

void CopyAttributeTable(ID3DXMesh* mesh, XMeshData* result)
{
    DWORD length = 0;
    // With a null table the call only reports the number of entries; the second call fills the
    // table.
    ZV_DX9_CHECK(mesh->GetAttributeTable(nullptr, &length));
    std::vector<D3DXATTRIBUTERANGE> table(length);
    // A mesh may have no attribute table, and the result then has no ranges.
    if (length > 0) {
        ZV_DX9_CHECK(mesh->GetAttributeTable(table.data(), &length));
    }
    for (const D3DXATTRIBUTERANGE& range : table) {
        XMeshData::AttributeRange entry;
        entry.attributeId = range.AttribId;
        entry.faceStart = range.FaceStart;
        entry.faceCount = range.FaceCount;
        result->attributeTable.push_back(entry);
    }
}

}  // namespace

void XFileD3DXReader::Read(IDirect3DDevice9* device, const void* data, size_t byteCount, XMeshData* result)
{
    // Outlives the guard inside the other overload, whose destructor still calls into it.
    AllocateHierarchy hierarchy;
    Read(device, data, byteCount, result, hierarchy);
}

void XFileD3DXReader::Read(IDirect3DDevice9* device, const void* data, size_t byteCount, XMeshData* result,
                           AllocateHierarchy& hierarchy)
{
    if (device == nullptr || data == nullptr || result == nullptr) {
        ZV_THROW(ArgumentException("a `.x` read needs a device, data and a record"));
    }
    *result = XMeshData();
    LoadedHierarchy loaded(hierarchy);
    // The root and controller go straight into the guard, so they are released even if one of the
    // checks below throws.
    const HRESULT loadResult = Driver::DX9Module::D3DXLoadMeshHierarchyFromXInMemory(
        data, static_cast<DWORD>(byteCount), LoadOptions, device, &hierarchy, nullptr, &loaded.root,
        &loaded.controller);
    // Must precede the HRESULT check: after a failed callback the stored exception says more than
    // the code D3DX returns.
    hierarchy.RethrowStoredException();
    ZV_DX9_CHECK(loadResult);
    // A controller means the file has animation. The record then carries only the flag, and the
    // mesh checks are skipped.
    if (loaded.controller != nullptr) {
        result->isAnimated = true;
        return;
    }
    const std::vector<DerivedD3DXMeshContainer*>& containers = hierarchy.GetMeshContainers();
    // No container at all fails here too, so front() below has an element.
    if (containers.size() != 1) {
        ZV_THROW(InvalidFormatException("XFile error: Mesh container is 2 or more."));
    }
    const DerivedD3DXMeshContainer& container = *containers.front();
    ID3DXMesh* mesh = container.MeshData.pMesh;
    // Missing normals, colours and texture coordinates were added by cloning, so what fails here
    // is a difference cloning doesn't mend, such as a second texture set. An empty mesh is refused
    // as well.
    if (mesh->GetFVF() != XMeshData::VertexFormat || mesh->GetNumVertices() == 0
        || mesh->GetNumBytesPerVertex() != static_cast<DWORD>(XMeshData::VertexSize)) {
        ZV_THROW(InvalidFormatException("XFile error: fvf invalid."));
    }
    CopyVertices(mesh, result);
    CopyIndices(mesh, result);
    CopyMaterials(container, result);
    CopyAttributeTable(mesh, result);
}

}  // namespace detail
}  // namespace zv
