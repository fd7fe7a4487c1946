/*
 * Builds and frees the frames and mesh containers that D3DX requests during a load, bringing
 * meshes to one vertex format on the way. Each new record is entered in a list before the steps
 * that may throw, so a failed callback can undo its work through the matching Destroy method and
 * the destructor can free what is left. Exceptions are turned into an HRESULT for D3DX and kept in
 * a single slot for the caller. Containers own their copied arrays and hold their own references
 * to the meshes and skin information.
 */
#include "DirectX9/AllocateHierarchy.h"

#include "Device/DirectX9/DX9Check.h"

#include "Base/Exception.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zv {
namespace detail {
namespace {

// A new NUL-terminated copy, or null for a null name.
char* CopyName(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(name);
    // One byte more than the length, for the terminator: "arm" takes 4 bytes. It must be freed
    // with delete[], as the Destroy methods do.
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// The model vertex format's parts that a mesh may lack and get by cloning.
// Texture coordinates are a count, not a bit: a mesh with two sets keeps
// them and fails the format check instead of gaining a third.
DWORD MissingFormatFlags(DWORD fvf)
{
    // For example, a mesh of 0x112 (position, normal, one texture set) lacks only D3DFVF_DIFFUSE,
    // 0x040, and is cloned to 0x152.
    DWORD missing = 0;
    if ((fvf & D3DFVF_NORMAL) == 0) {
        missing |= D3DFVF_NORMAL;
    }
    if ((fvf & D3DFVF_DIFFUSE) == 0) {
        missing |= D3DFVF_DIFFUSE;
    }
    if ((fvf & D3DFVF_TEXCOUNT_MASK) == 0) {
        missing |= D3DFVF_TEX1;
    }
    return missing;
}

// Compares addresses only and does nothing when the item isn't in the list. The clean-up after a
// failed push_back relies on that.
template<typename T>
void Erase(std::vector<T*>& list, const void* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

AllocateHierarchy::AllocateHierarchy() = default;

// Each Destroy call takes its record off the list, which is what ends these loops. DestroyFrame
// doesn't follow child or sibling links, so no frame is freed twice.
AllocateHierarchy::~AllocateHierarchy()
{
    while (!mMeshContainers.empty()) {
        DestroyMeshContainer(mMeshContainers.back());
    }
    while (!mFrames.empty()) {
        DestroyFrame(mFrames.back());
    }
}

// Call it only from inside a catch block: the bare throw raises the exception being handled again
// to sort it by type, and would end the process if there were none.
HRESULT AllocateHierarchy::StoreCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // Replaced by the library's own type, so callers see one exception for lack of memory.
        mStoredException = std::make_exception_ptr(OutOfMemoryException());
        return E_OUTOFMEMORY;
    } catch (const OutOfMemoryException&) {
        mStoredException = std::current_exception();
        return E_OUTOFMEMORY;
    } catch (const COMException& e) {
        mStoredException = std::current_exception();
        return static_cast<HRESULT>(e.GetResult());
    } catch (...) {
        mStoredException = std::current_exception();
        return E_FAIL;
    }
}

void AllocateHierarchy::RethrowStoredException()
{
    if (mStoredException) {
        // The slot is emptied before the throw, so a second call does nothing and the object can
        // be used again.
        std::exception_ptr stored = std::exchange(mStoredException, nullptr);
        std::rethrow_exception(stored);
    }
}

HRESULT AllocateHierarchy::CreateFrame(const char* name, D3DXFRAME** newFrame)
{
    *newFrame = nullptr;
    DerivedD3DXFrame* frame = new (std::nothrow) DerivedD3DXFrame();
    if (frame == nullptr) {
        mStoredException = std::make_exception_ptr(OutOfMemoryException());
        return E_OUTOFMEMORY;
    }
    // All the links and the name are set before anything can throw, because DestroyFrame in the
    // handler below deletes the name.
    frame->Name = nullptr;
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    frame->pMeshContainer = nullptr;
    frame->pFrameSibling = nullptr;
    frame->pFrameFirstChild = nullptr;
    try {
        mFrames.push_back(frame);
        frame->Name = CopyName(name);
        // Reached only after the name has been copied, so a failed frame uses up no index.
        frame->index = mNextFrameIndex++;
    } catch (...) {
        const HRESULT result = StoreCurrentException();
        DestroyFrame(frame);
        return result;
    }
    *newFrame = frame;
    return S_OK;
}

HRESULT AllocateHierarchy::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                               const D3DXMATERIAL* materials, const D3DXEFFECTINSTANCE*,
                                               DWORD materialCount, const DWORD* adjacency,
                                               ID3DXSkinInfo* skinInfo, D3DXMESHCONTAINER** newMeshContainer)
{
    *newMeshContainer = nullptr;
    // Progressive and patch meshes, and meshes whose declaration has no FVF equivalent, are passed
    // over rather than refused: D3DX gets success and a null container, and the lists don't show
    // them.
    if (meshData == nullptr || meshData->Type != D3DXMESHTYPE_MESH || meshData->pMesh == nullptr
        || meshData->pMesh->GetFVF() == 0) {
        return S_OK;
    }
    DerivedD3DXMeshContainer* container = nullptr;
    try {
        container = new DerivedD3DXMeshContainer();
        *static_cast<D3DXMESHCONTAINER*>(container) = D3DXMESHCONTAINER();
        mMeshContainers.push_back(container);
        if (mMeshContainerHook) {
            mMeshContainerHook();
        }
        BuildMeshContainer(container, name, meshData, materials, materialCount, adjacency, skinInfo);
    } catch (...) {
        const HRESULT result = StoreCurrentException();
        // Null only when the allocation itself failed. Otherwise the base fields were cleared
        // first, so a half-built container can be destroyed at any point.
        if (container != nullptr) {
            DestroyMeshContainer(container);
        }
        return result;
    }
    *newMeshContainer = container;
    return S_OK;
}

void AllocateHierarchy::BuildMeshContainer(DerivedD3DXMeshContainer* container, const char* name,
                                           const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                           DWORD materialCount, const DWORD* adjacency, ID3DXSkinInfo* skinInfo)
{
    ID3DXMesh* mesh = meshData->pMesh;
    container->Name = CopyName(name);
    container->MeshData.Type = D3DXMESHTYPE_MESH;

    const DWORD missing = MissingFormatFlags(mesh->GetFVF());
    if (missing != 0) {
        IDirect3DDevice9* device = nullptr;
        ZV_DX9_CHECK(mesh->GetDevice(&device));
        ID3DXMesh* clone = nullptr;
        const HRESULT result = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | missing, device, &clone);
        // GetDevice added a reference. It is given back before the clone's result is checked, so
        // that a failed clone doesn't leak the device.
        device->Release();
        ZV_DX9_CHECK(result);
        container->MeshData.pMesh = clone;
    } else {
        // D3DX keeps its own reference to the mesh, so the container needs one of its own;
        // DestroyMeshContainer releases it.
        mesh->AddRef();
        container->MeshData.pMesh = mesh;
    }

    // There is at least one material: a count of 0 becomes 1 for the grey default below, while 3
    // stays 3. The running total includes that default and isn't lowered when a container is
    // destroyed.
    container->NumMaterials = std::max<DWORD>(materialCount, 1);
    mTotalMaterialCount += static_cast<int>(container->NumMaterials);
    if (adjacency != nullptr) {
        // Three neighbours per face: 12 faces give 36 entries, or 144 bytes.
        const size_t adjacencyCount = static_cast<size_t>(mesh->GetNumFaces()) * 3;
        container->pAdjacency = new DWORD[adjacencyCount];
        std::memcpy(container->pAdjacency, adjacency, adjacencyCount * sizeof(DWORD));
    }
    container->pMaterials = new D3DXMATERIAL[container->NumMaterials];
    if (materialCount == 0 || materials == nullptr) {
        // Clears the other colours, the power and the texture pointer; textureNames stays empty
        // for the default material.
        std::memset(container->pMaterials, 0, sizeof(D3DXMATERIAL));
        const D3DCOLORVALUE grey = {0.5f, 0.5f, 0.5f, 0.0f};
        container->pMaterials[0].MatD3D.Diffuse = grey;
        container->pMaterials[0].MatD3D.Specular = grey;
    } else {
        std::memcpy(container->pMaterials, materials, sizeof(D3DXMATERIAL) * materialCount);
        for (DWORD i = 0; i < materialCount; ++i) {
            const char* textureName = materials[i].pTextureFilename;
            container->textureNames.push_back(String(textureName != nullptr ? textureName : ""));
            // The memcpy copied a pointer to a string that belongs to D3DX. The name now lives in
            // textureNames at the same index, so the borrowed pointer is dropped.
            container->pMaterials[i].pTextureFilename = nullptr;
        }
    }

    // Wine hands over skin information for every mesh, without bones: only
    // bones make a mesh skinned.
    if (skinInfo != nullptr && skinInfo->GetNumBones() > 0) {
        // The original mesh, not the clone, gets a second reference here, apart from the one in
        // MeshData.
        mesh->AddRef();
        container->sourceMesh = mesh;
        skinInfo->AddRef();
        container->pSkinInfo = skinInfo;
        const DWORD boneCount = skinInfo->GetNumBones();
        for (DWORD i = 0; i < boneCount; ++i) {
            const D3DXMATRIX* offset = skinInfo->GetBoneOffsetMatrix(i);
            // A bone without an offset still adds a default matrix, which keeps the list in step
            // with the bone indices.
            Matrix matrix;
            if (offset != nullptr) {
                const D3DXMATRIX& m = *offset;
                matrix.Set(m._11, m._12, m._13, m._14, m._21, m._22, m._23, m._24, m._31, m._32, m._33, m._34,
                           m._41, m._42, m._43, m._44);
            }
            container->boneOffsetMatrices.push_back(matrix);
        }
    }
}

HRESULT AllocateHierarchy::DestroyFrame(D3DXFRAME* frame)
{
    if (frame == nullptr) {
        return S_OK;
    }
    Erase(mFrames, frame);
    delete[] frame->Name;
    // The cast matters: D3DXFRAME has no virtual destructor, so the record must be deleted as the
    // type it was created with.
    delete static_cast<DerivedD3DXFrame*>(frame);
    return S_OK;
}

HRESULT AllocateHierarchy::DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer)
{
    if (meshContainer == nullptr) {
        return S_OK;
    }
    auto* container = static_cast<DerivedD3DXMeshContainer*>(meshContainer);
    Erase(mMeshContainers, container);
    delete[] container->Name;
    delete[] container->pAdjacency;
    delete[] container->pMaterials;
    Driver::ReleaseCom(container->sourceMesh);
    Driver::ReleaseCom(container->MeshData.pMesh);
    Driver::ReleaseCom(container->pSkinInfo);
    // Deleting the derived type also destroys the texture names and bone matrices;
    // D3DXMESHCONTAINER has no virtual destructor to do so.
    delete container;
    return S_OK;
}

}  // namespace detail
}  // namespace zv
