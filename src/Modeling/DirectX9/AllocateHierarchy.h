#pragma once

#include "DirectX9/DerivedD3DXFrame.h"
#include "DirectX9/DerivedD3DXMeshContainer.h"

#include <d3dx9.h>

#include <exception>
#include <functional>
#include <vector>

namespace zv {
namespace detail {

// Builds the frame and mesh-container records that D3DX asks for while it
// reads a `.x` file. D3DX calls it back from its own frames, where no
// exception may pass: a callback stores what it caught and fails with an
// HRESULT, and the caller raises it with RethrowStoredException once D3DX
// has returned. Not reference counted; lives as long as the load.
class AllocateHierarchy : public ID3DXAllocateHierarchy
{
public:
    AllocateHierarchy();
    // Destroys whatever D3DX left undestroyed.
    virtual ~AllocateHierarchy();
    AllocateHierarchy(const AllocateHierarchy&) = delete;
    AllocateHierarchy& operator=(const AllocateHierarchy&) = delete;

    STDMETHOD(CreateFrame)(const char* name, D3DXFRAME** newFrame) override;
    STDMETHOD(CreateMeshContainer)(const char* name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                   const D3DXEFFECTINSTANCE* effectInstances, DWORD materialCount,
                                   const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                                   D3DXMESHCONTAINER** newMeshContainer) override;
    STDMETHOD(DestroyFrame)(D3DXFRAME* frame) override;
    STDMETHOD(DestroyMeshContainer)(D3DXMESHCONTAINER* meshContainer) override;

    void RethrowStoredException();

    // Runs at the start of every CreateMeshContainer; lets a test make the
    // callback fail.
    void SetMeshContainerHook(std::function<void()> hook) { mMeshContainerHook = std::move(hook); }

    const std::vector<DerivedD3DXFrame*>& GetFrames() const { return mFrames; }
    const std::vector<DerivedD3DXMeshContainer*>& GetMeshContainers() const { return mMeshContainers; }
    int GetTotalMaterialCount() const { return mTotalMaterialCount; }

private:
    void BuildMeshContainer(DerivedD3DXMeshContainer* container, const char* name, const D3DXMESHDATA* meshData,
                            const D3DXMATERIAL* materials, DWORD materialCount, const DWORD* adjacency,
                            ID3DXSkinInfo* skinInfo);
    HRESULT StoreCurrentException();

    int mNextFrameIndex = 0;
    std::vector<DerivedD3DXFrame*> mFrames;
    std::vector<DerivedD3DXMeshContainer*> mMeshContainers;
    int mTotalMaterialCount = 0;
    std::exception_ptr mStoredException;
    std::function<void()> mMeshContainerHook;
};

}  // namespace detail
}  // namespace zv
