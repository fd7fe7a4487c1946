#pragma once

#include "Graphics/TextureFormat.h"
#include "Graphics/VertexElement.h"

#include <d3d9.h>
#include <d3dx9.h>

namespace zv {
namespace Driver {

// Binds Direct3D 9 and D3DX 9 at run time, so that the library loads on
// machines without them and fails only when this back end is chosen. Also
// holds the conversions the Direct3D 9 objects share.
class DX9Module
{
public:
    DX9Module() = delete;

    // Loads both libraries and every entry point once per process. After a
    // failure a later call starts over: the entry points are published
    // only when all of them were found.
    static void Initialize();
    // Forgets the entry points and frees both libraries.
    static void Finalize();
    static bool IsLoaded() { return Direct3DCreate9 != nullptr; }

    // The library names; null restores "d3d9.dll" and "d3dx9_%d.dll" with
    // the version. Takes effect at the next Initialize of an unloaded module.
    static void SetLibraryFileNames(const char* direct3DName, const char* d3dxName);

    static D3DFORMAT ToD3DFormat(TextureFormat format);
    // Unknown for formats the engine has no name for.
    static TextureFormat ToTextureFormat(D3DFORMAT format);
    // All three outputs start at 0; an unknown type or usage leaves them so.
    static void ConvertVertexElementType(const VertexElement& element, BYTE* declType, BYTE* byteSize,
                                         BYTE* declUsage);
    // The elements up to and including the end element, as a new array of
    // `*count` entries that the caller deletes with delete[].
    static VertexElement* ConvertD3DVertexElements(const D3DVERTEXELEMENT9* elements, int* count);
    // The constant's name without D3DFMT_, or "-".
    static const char* GetD3DFormatName(D3DFORMAT format);

    static decltype(&::Direct3DCreate9) Direct3DCreate9;
    static decltype(&::D3DXCreateTextureFromFileInMemoryEx) D3DXCreateTextureFromFileInMemoryEx;
    static decltype(&::D3DXGetImageInfoFromFileInMemory) D3DXGetImageInfoFromFileInMemory;
    static decltype(&::D3DXCheckTextureRequirements) D3DXCheckTextureRequirements;
    static decltype(&::D3DXCreateEffect) D3DXCreateEffect;
    static decltype(&::D3DXLoadMeshFromXInMemory) D3DXLoadMeshFromXInMemory;
    static decltype(&::D3DXDeclaratorFromFVF) D3DXDeclaratorFromFVF;
    static decltype(&::D3DXLoadMeshHierarchyFromXInMemory) D3DXLoadMeshHierarchyFromXInMemory;
    static decltype(&::D3DXFrameDestroy) D3DXFrameDestroy;
    static decltype(&::D3DXComputeNormals) D3DXComputeNormals;
    static decltype(&::D3DXCreateEffectPool) D3DXCreateEffectPool;
    static decltype(&::D3DXGetShaderConstantTable) D3DXGetShaderConstantTable;
};

}  // namespace Driver
}  // namespace zv
