/*
 * Wraps the system's library loading behind untyped handles; a null path or symbol name yields
 * null, and a handle from OpenModule is given back through CloseModule.
 */
#include "Base/DllLoader.h"

#include <windows.h>

namespace zv {

void* DllLoader::OpenModule(const char* filePath)
{
    if (filePath == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(::LoadLibraryA(filePath));
}

void DllLoader::CloseModule(void* module)
{
    ::FreeLibrary(reinterpret_cast<HMODULE>(module));
}

void* DllLoader::FindSymbol(void* module, const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

}  // namespace zv
