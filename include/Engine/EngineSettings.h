#pragma once

#include "Audio/DirectMusicMode.h"
#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/GraphicsAPI.h"
#include "Graphics/GraphicsRenderingType.h"
#include "IO/FileAccessPriority.h"
#include "IO/PathName.h"
#include "Input/InputBinding.h"
#include "Text/GenericString.h"

namespace zv::detail {

// Everything the engine is told before it starts. The exported layer keeps
// one record that the configuration functions write; the engine manager
// works on a copy of it taken at creation.
struct EngineSettings
{
    struct ArchiveFileEntry
    {
        PathName filePath;
        String password;
    };

    struct CacheCapacity
    {
        int objectCount;
        int memorySize;  // bytes; 0 is no limit
    };

    EngineSettings();

    Size mainWindowSize{640, 480};
    Size mainBackBufferSize{640, 480};
    String mainWindowTitle;
    bool engineLogEnabled = true;
    Array<ArchiveFileEntry> archiveFileEntryList;  // registered in list order
    FileAccessPriority fileAccessPriority = FileAccessPriority::DirectoryFirst;
    int windowSystem = 0;  // 0 and 1 are the system window layer (Win32; SDL on Linux)
#if defined(_WIN32)
    GraphicsAPI graphicsAPI{GraphicsAPI::DirectX9};
#else
    // Direct3D exists only on Windows.
    GraphicsAPI graphicsAPI{GraphicsAPI::OpenGL};
#endif
    GraphicsRenderingType renderingType{GraphicsRenderingType::Threaded};
    // A window of the caller (HWND) to draw into instead of an own window.
    void* userMainWindow = nullptr;
    // A Direct3D 9 device of the host (IDirect3DDevice9*) to draw with.
    void* d3d9Device = nullptr;
    CacheCapacity soundCacheCapacity{32, 0};
    DirectMusicMode directMusicMode = 0;
    float directMusicReverbLevel = 0.75f;
    // A key-down matching it shows or hides the diagnostics overlay.
    RefPtr<InputBinding> toggleShowDiagBinding;
    // COM for the creating thread, in the multithreaded apartment.
    bool autoCoInitialize = true;
};

}  // namespace zv::detail
