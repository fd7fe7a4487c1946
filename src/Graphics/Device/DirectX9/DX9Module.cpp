/*
 * Loads the Direct3D 9 and D3DX 9 libraries at run time, publishes their entry points as static
 * function pointers, and translates formats and vertex elements between the engine's values and
 * Direct3D's. Initialize loads Direct3D first, then D3DX, and collects the addresses in a local
 * structure before it writes the static members. Finalize undoes this in the opposite order. The
 * conversions read constant tables only and work whether or not the libraries are loaded.
 */
#include "Device/DirectX9/DX9Module.h"

#include "Base/DllLoader.h"
#include "Base/Exception.h"
#include "Base/InternalResource.h"

#include <cstdio>
#include <string>

namespace zv {
namespace Driver {

// Null while the module is not loaded; Initialize and IsLoaded test this pointer as the loaded
// flag. Taking the type from the SDK declaration keeps signature and calling convention in step
// with the header.
decltype(&::Direct3DCreate9) DX9Module::Direct3DCreate9 = nullptr;
decltype(&::D3DXCreateTextureFromFileInMemoryEx) DX9Module::D3DXCreateTextureFromFileInMemoryEx = nullptr;
decltype(&::D3DXGetImageInfoFromFileInMemory) DX9Module::D3DXGetImageInfoFromFileInMemory = nullptr;
decltype(&::D3DXCheckTextureRequirements) DX9Module::D3DXCheckTextureRequirements = nullptr;
decltype(&::D3DXCreateEffect) DX9Module::D3DXCreateEffect = nullptr;
decltype(&::D3DXLoadMeshFromXInMemory) DX9Module::D3DXLoadMeshFromXInMemory = nullptr;
decltype(&::D3DXDeclaratorFromFVF) DX9Module::D3DXDeclaratorFromFVF = nullptr;
decltype(&::D3DXLoadMeshHierarchyFromXInMemory) DX9Module::D3DXLoadMeshHierarchyFromXInMemory = nullptr;
decltype(&::D3DXFrameDestroy) DX9Module::D3DXFrameDestroy = nullptr;
decltype(&::D3DXComputeNormals) DX9Module::D3DXComputeNormals = nullptr;
decltype(&::D3DXCreateEffectPool) DX9Module::D3DXCreateEffectPool = nullptr;
decltype(&::D3DXGetShaderConstantTable) DX9Module::D3DXGetShaderConstantTable = nullptr;

namespace {

// Fills the %d of the default name, which gives "d3dx9_43.dll".
constexpr int D3DXVersion = 43;
constexpr const char* DefaultDirect3DName = "d3d9.dll";
constexpr const char* DefaultD3DXFormat = "d3dx9_%d.dll";

// A static inside a function is constructed at the first call, so the loader is ready even when
// another static initializer gets here early.
DllLoader& Direct3DLibrary()
{
    static DllLoader library;
    return library;
}

DllLoader& D3DXLibrary()
{
    static DllLoader library;
    return library;
}

std::string& Direct3DName()
{
    static std::string name = DefaultDirect3DName;
    return name;
}

// Empty means that no name was set; Initialize then builds the default from the version.
std::string& D3DXName()
{
    static std::string name;
    return name;
}

// Puts the file name into the message by text replacement instead of using the message as a format
// string, so other percent signs in it do no harm. A message without %s is thrown as it stands,
// without the file name.
[[noreturn]] void ThrowNotInstalled(const char* fileName)
{
    std::string text = InternalResource::GetString("DirectXNotInstalledError", "%s");
    const std::string::size_type at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, fileName);
    }
    ZV_THROW(RuntimeException("%s", text.c_str()));
}

// Looks up one entry point and writes it to out. A failed lookup is thrown again with the library
// and function names in the text; out is then left untouched, since the assignment comes last.
template<typename T>
void Fetch(const DllLoader& library, const char* fileName, const char* name, T* out)
{
    void* address = nullptr;
    try {
        address = library.GetProcAddress(name);
    } catch (const InvalidOperationException&) {
        ZV_THROW(InvalidOperationException("%s has no entry point %s.", fileName, name));
    }
    *out = reinterpret_cast<T>(reinterpret_cast<void (*)()>(address));
}

// The entry points are gathered here first and published together.
struct EntryPoints
{
    // The types are taken from the static members of DX9Module, so a changed declaration there
    // carries over to the matching field here.
    decltype(DX9Module::Direct3DCreate9) direct3DCreate9 = nullptr;
    decltype(DX9Module::D3DXCreateTextureFromFileInMemoryEx) createTextureFromFileInMemoryEx = nullptr;
    decltype(DX9Module::D3DXGetImageInfoFromFileInMemory) getImageInfoFromFileInMemory = nullptr;
    decltype(DX9Module::D3DXCheckTextureRequirements) checkTextureRequirements = nullptr;
    decltype(DX9Module::D3DXCreateEffect) createEffect = nullptr;
    decltype(DX9Module::D3DXLoadMeshFromXInMemory) loadMeshFromXInMemory = nullptr;
    decltype(DX9Module::D3DXDeclaratorFromFVF) declaratorFromFVF = nullptr;
    decltype(DX9Module::D3DXLoadMeshHierarchyFromXInMemory) loadMeshHierarchyFromXInMemory = nullptr;
    decltype(DX9Module::D3DXFrameDestroy) frameDestroy = nullptr;
    decltype(DX9Module::D3DXComputeNormals) computeNormals = nullptr;
    decltype(DX9Module::D3DXCreateEffectPool) createEffectPool = nullptr;
    decltype(DX9Module::D3DXGetShaderConstantTable) getShaderConstantTable = nullptr;
};

}  // namespace

// The names are copied, so the caller's strings need not outlive the call. A library that is
// already loaded is not affected: the new names are read only after a Finalize.
void DX9Module::SetLibraryFileNames(const char* direct3DName, const char* d3dxName)
{
    Direct3DName() = direct3DName != nullptr ? direct3DName : DefaultDirect3DName;
    D3DXName() = d3dxName != nullptr ? d3dxName : "";
}

void DX9Module::Initialize()
{
    // Repeated calls end here. They are not counted, so a single Finalize unloads the module for
    // everyone who initialized it.
    if (Direct3DCreate9 != nullptr) {
        return;
    }
    const std::string direct3DName = Direct3DName();
    if (!Direct3DLibrary().TryLoad(direct3DName.c_str())) {
        ThrowNotInstalled(direct3DName.c_str());
    }
    EntryPoints entries;
    Fetch(Direct3DLibrary(), direct3DName.c_str(), "Direct3DCreate9", &entries.direct3DCreate9);

    char d3dxName[64];
    if (D3DXName().empty()) {
        std::snprintf(d3dxName, sizeof(d3dxName), DefaultD3DXFormat, D3DXVersion);
    } else {
        std::snprintf(d3dxName, sizeof(d3dxName), "%s", D3DXName().c_str());
    }
    if (!D3DXLibrary().TryLoad(d3dxName)) {
        // Direct3D was loaded just above; it is released so that this failure leaves neither
        // library loaded. ThrowNotInstalled does not return.
        Direct3DLibrary().Unload();
        ThrowNotInstalled(d3dxName);
    }
    // One missing function gives up both libraries. The addresses found so far are only in the
    // local structure, so no static member is left pointing into an unloaded library.
    try {
        const DllLoader& x = D3DXLibrary();
        Fetch(x, d3dxName, "D3DXCreateTextureFromFileInMemoryEx", &entries.createTextureFromFileInMemoryEx);
        Fetch(x, d3dxName, "D3DXGetImageInfoFromFileInMemory", &entries.getImageInfoFromFileInMemory);
        Fetch(x, d3dxName, "D3DXCheckTextureRequirements", &entries.checkTextureRequirements);
        Fetch(x, d3dxName, "D3DXCreateEffect", &entries.createEffect);
        Fetch(x, d3dxName, "D3DXLoadMeshFromXInMemory", &entries.loadMeshFromXInMemory);
        Fetch(x, d3dxName, "D3DXDeclaratorFromFVF", &entries.declaratorFromFVF);
        Fetch(x, d3dxName, "D3DXLoadMeshHierarchyFromXInMemory", &entries.loadMeshHierarchyFromXInMemory);
        Fetch(x, d3dxName, "D3DXFrameDestroy", &entries.frameDestroy);
        Fetch(x, d3dxName, "D3DXComputeNormals", &entries.computeNormals);
        Fetch(x, d3dxName, "D3DXCreateEffectPool", &entries.createEffectPool);
        Fetch(x, d3dxName, "D3DXGetShaderConstantTable", &entries.getShaderConstantTable);
    } catch (...) {
        D3DXLibrary().Unload();
        Direct3DLibrary().Unload();
        throw;
    }

    // From here on there are only pointer assignments, which cannot throw, so the set is published
    // completely or not at all.
    D3DXCreateTextureFromFileInMemoryEx = entries.createTextureFromFileInMemoryEx;
    D3DXGetImageInfoFromFileInMemory = entries.getImageInfoFromFileInMemory;
    D3DXCheckTextureRequirements = entries.checkTextureRequirements;
    D3DXCreateEffect = entries.createEffect;
    D3DXLoadMeshFromXInMemory = entries.loadMeshFromXInMemory;
    D3DXDeclaratorFromFVF = entries.declaratorFromFVF;
    D3DXLoadMeshHierarchyFromXInMemory = entries.loadMeshHierarchyFromXInMemory;
    D3DXFrameDestroy = entries.frameDestroy;
    D3DXComputeNormals = entries.computeNormals;
    D3DXCreateEffectPool = entries.createEffectPool;
    D3DXGetShaderConstantTable = entries.getShaderConstantTable;
    // Last: it is what says the module is loaded.
    Direct3DCreate9 = entries.direct3DCreate9;
}

void DX9Module::Finalize()
{
    // The pointers are cleared before the libraries go, so that none of them refers to unloaded
    // code. The loaded flag is the first to fall, just as it is the last to be set in Initialize.
    Direct3DCreate9 = nullptr;
    D3DXCreateTextureFromFileInMemoryEx = nullptr;
    D3DXGetImageInfoFromFileInMemory = nullptr;
    D3DXCheckTextureRequirements = nullptr;
    D3DXCreateEffect = nullptr;
    D3DXLoadMeshFromXInMemory = nullptr;
    D3DXDeclaratorFromFVF = nullptr;
    D3DXLoadMeshHierarchyFromXInMemory = nullptr;
    D3DXFrameDestroy = nullptr;
    D3DXComputeNormals = nullptr;
    D3DXCreateEffectPool = nullptr;
    D3DXGetShaderConstantTable = nullptr;
    // D3DX goes before Direct3D, the reverse of the loading order.
    D3DXLibrary().Unload();
    Direct3DLibrary().Unload();
}

namespace {

// Indexed by the TextureFormat value.
constexpr D3DFORMAT FormatTable[] = {
    D3DFMT_UNKNOWN,       D3DFMT_A8B8G8R8, D3DFMT_X8B8G8R8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
    D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_R16F, D3DFMT_R32F,     D3DFMT_D24S8,
};
// Derived from the table, so the range checks follow when an entry is added. With the present 10
// entries the valid indices are 0 to 9.
constexpr int FormatCount = static_cast<int>(sizeof(FormatTable) / sizeof(FormatTable[0]));

// Pairs a Direct3D element type with the bytes it takes in a vertex: FLOAT3 is three floats, so
// 12.
struct DeclTypeEntry
{
    BYTE declType;
    BYTE byteSize;
};

// Indexed by the VertexElementType value; 0 is Unknown.
constexpr DeclTypeEntry DeclTypeTable[] = {
    {0, 0},
    {D3DDECLTYPE_FLOAT1, 4},
    {D3DDECLTYPE_FLOAT2, 8},
    {D3DDECLTYPE_FLOAT3, 12},
    {D3DDECLTYPE_FLOAT4, 16},
    {D3DDECLTYPE_UBYTE4, 4},
    {D3DDECLTYPE_D3DCOLOR, 4},
    {D3DDECLTYPE_SHORT2, 4},
    {D3DDECLTYPE_SHORT4, 8},
};
// 9 entries, so the known types are 1 to 8.
constexpr int DeclTypeCount = static_cast<int>(sizeof(DeclTypeTable) / sizeof(DeclTypeTable[0]));

// Indexed by the VertexElementUsage value; 0 is Unknown.
constexpr BYTE DeclUsageTable[] = {
    0,
    D3DDECLUSAGE_POSITION,
    D3DDECLUSAGE_NORMAL,
    D3DDECLUSAGE_COLOR,
    D3DDECLUSAGE_TEXCOORD,
    D3DDECLUSAGE_PSIZE,
    D3DDECLUSAGE_BLENDINDICES,
    D3DDECLUSAGE_BLENDWEIGHT,
};
constexpr int DeclUsageCount = static_cast<int>(sizeof(DeclUsageTable) / sizeof(DeclUsageTable[0]));

struct FormatName
{
    D3DFORMAT format;
    const char* name;
};

// Builds the constant and its text from one word: ZV_D3DFMT(A8) becomes {D3DFMT_A8, "A8"}.
#define ZV_D3DFMT(name) {D3DFMT_##name, #name}
constexpr FormatName FormatNames[] = {
    ZV_D3DFMT(UNKNOWN),       ZV_D3DFMT(R8G8B8),        ZV_D3DFMT(A8R8G8B8),      ZV_D3DFMT(X8R8G8B8),
    ZV_D3DFMT(R5G6B5),        ZV_D3DFMT(X1R5G5B5),      ZV_D3DFMT(A1R5G5B5),      ZV_D3DFMT(A4R4G4B4),
    ZV_D3DFMT(R3G3B2),        ZV_D3DFMT(A8),            ZV_D3DFMT(A8R3G3B2),      ZV_D3DFMT(X4R4G4B4),
    ZV_D3DFMT(A2B10G10R10),   ZV_D3DFMT(A8B8G8R8),      ZV_D3DFMT(X8B8G8R8),      ZV_D3DFMT(G16R16),
    ZV_D3DFMT(A2R10G10B10),   ZV_D3DFMT(A16B16G16R16),  ZV_D3DFMT(A8P8),          ZV_D3DFMT(P8),
    ZV_D3DFMT(L8),            ZV_D3DFMT(A8L8),          ZV_D3DFMT(A4L4),          ZV_D3DFMT(V8U8),
    ZV_D3DFMT(L6V5U5),        ZV_D3DFMT(X8L8V8U8),      ZV_D3DFMT(Q8W8V8U8),      ZV_D3DFMT(V16U16),
    ZV_D3DFMT(A2W10V10U10),   ZV_D3DFMT(D16_LOCKABLE),  ZV_D3DFMT(D32),           ZV_D3DFMT(D15S1),
    ZV_D3DFMT(D24S8),         ZV_D3DFMT(D24X8),         ZV_D3DFMT(D24X4S4),       ZV_D3DFMT(D16),
    ZV_D3DFMT(L16),           ZV_D3DFMT(D32F_LOCKABLE), ZV_D3DFMT(D24FS8),        ZV_D3DFMT(VERTEXDATA),
    ZV_D3DFMT(INDEX16),       ZV_D3DFMT(INDEX32),       ZV_D3DFMT(Q16W16V16U16),  ZV_D3DFMT(R16F),
    ZV_D3DFMT(G16R16F),       ZV_D3DFMT(A16B16G16R16F), ZV_D3DFMT(R32F),          ZV_D3DFMT(G32R32F),
    ZV_D3DFMT(A32B32G32R32F), ZV_D3DFMT(CxV8U8),        ZV_D3DFMT(DXT1),          ZV_D3DFMT(DXT2),
    ZV_D3DFMT(DXT3),          ZV_D3DFMT(DXT4),          ZV_D3DFMT(DXT5),          ZV_D3DFMT(G8R8_G8B8),
    ZV_D3DFMT(R8G8_B8G8),     ZV_D3DFMT(UYVY),          ZV_D3DFMT(YUY2),
};
#undef ZV_D3DFMT

}  // namespace

// The position in the table is the engine's value, so 3 gives D3DFMT_A8R8G8B8. A value outside the
// table gives D3DFMT_UNKNOWN instead of a read past its end.
D3DFORMAT DX9Module::ToD3DFormat(TextureFormat format)
{
    const int index = static_cast<int>(format);
    return index >= 0 && index < FormatCount ? FormatTable[index] : D3DFMT_UNKNOWN;
}

// Searches the same table backwards, from value to position, so both directions agree as long as
// no format appears twice.
TextureFormat DX9Module::ToTextureFormat(D3DFORMAT format)
{
    for (int i = 1; i < FormatCount; ++i) {
        if (FormatTable[i] == format) {
            return static_cast<TextureFormat>(i);
        }
    }
    return TextureFormat::Unknown;
}

void DX9Module::ConvertVertexElementType(const VertexElement& element, BYTE* declType, BYTE* byteSize,
                                         BYTE* declUsage)
{
    *declType = 0;
    *byteSize = 0;
    *declUsage = 0;
    // The checks exclude 0 as well as values past the table, so Unknown keeps the zeros set above.
    // Type and usage are looked up independently: one can be known while the other is not.
    const int type = static_cast<int>(element.Type);
    if (type > 0 && type < DeclTypeCount) {
        *declType = DeclTypeTable[type].declType;
        *byteSize = DeclTypeTable[type].byteSize;
    }
    const int usage = static_cast<int>(element.Usage);
    if (usage > 0 && usage < DeclUsageCount) {
        *declUsage = DeclUsageTable[usage];
    }
}

// Runs in two passes, first counting up to the end element, then filling an array of exactly that
// size. The input must contain the end element, because the counting loop has no other limit.
VertexElement* DX9Module::ConvertD3DVertexElements(const D3DVERTEXELEMENT9* elements, int* count)
{
    int n = 0;
    while (!(elements[n].Stream == 0xFF && elements[n].Type == D3DDECLTYPE_UNUSED)) {
        ++n;
    }
    // The end element counts too: a position, a normal and the end make 3 entries.
    ++n;
    VertexElement* out = new VertexElement[n];
    for (int i = 0; i < n; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        out[i].StreamIndex = e.Stream;
        out[i].UsageIndex = e.UsageIndex;
        // A Direct3D type or usage without an engine counterpart stays Unknown; the element is
        // still returned, so positions in the two arrays match.
        out[i].Type = VertexElementType::Unknown;
        out[i].Usage = VertexElementUsage::Unknown;
        // The end element must not be looked up. D3DDECL_END has usage 0, which is also the value
        // of D3DDECLUSAGE_POSITION, so the search below would report it as a position.
        if (i == n - 1) {
            continue;
        }
        // Starts at 1 because D3DDECLTYPE_FLOAT1 has the value 0, the same as the filler in the
        // Unknown slot. From 0, each FLOAT1 element would come out as Unknown.
        for (int t = 1; t < DeclTypeCount; ++t) {
            if (DeclTypeTable[t].declType == e.Type) {
                out[i].Type = static_cast<VertexElementType>(t);
                break;
            }
        }
        // Starts at 1 for the same reason: D3DDECLUSAGE_POSITION is 0, like the filler of slot 0.
        for (int u = 1; u < DeclUsageCount; ++u) {
            if (DeclUsageTable[u] == e.Usage) {
                out[i].Usage = static_cast<VertexElementUsage>(u);
                break;
            }
        }
    }
    *count = n;
    return out;
}

// A linear search, meant for text rather than for per-draw use. The result points to a string
// literal, which the caller must not free; a format outside the table gives "-".
const char* DX9Module::GetD3DFormatName(D3DFORMAT format)
{
    for (const FormatName& entry : FormatNames) {
        if (entry.format == format) {
            return entry.name;
        }
    }
    return "-";
}

}  // namespace Driver
}  // namespace zv
