#pragma once

#include <d3d9.h>

#include <cstddef>

namespace zv {
namespace detail {

class AllocateHierarchy;
struct XMeshData;

// Reads a `.x` file's single static mesh through D3DX into a mesh record.
class XFileD3DXReader
{
public:
    XFileD3DXReader() = delete;

    // What D3DX refuses: zv::COMException with its HRESULT, or the
    // exception a hierarchy callback stored. Not exactly one mesh
    // container, or a format other than 0x152 after completion:
    // zv::InvalidFormatException. An animated file gives an empty record
    // marked animated. Everything D3DX made is released before returning.
    static void Read(IDirect3DDevice9* device, const void* data, size_t byteCount, XMeshData* result);
    // The same with the caller's hierarchy object.
    static void Read(IDirect3DDevice9* device, const void* data, size_t byteCount, XMeshData* result,
                     AllocateHierarchy& hierarchy);
};

}  // namespace detail
}  // namespace zv
