/*
 * Opens modules, finds their symbols and closes them through the dlopen family.
 */
#include "Base/DllLoader.h"

#include <dlfcn.h>

namespace zv {

void* DllLoader::OpenModule(const char* filePath)
{
    // dlopen would answer a null path with the main program's handle.
    if (filePath == nullptr) {
        return nullptr;
    }
    return dlopen(filePath, RTLD_NOW | RTLD_LOCAL);
}

void DllLoader::CloseModule(void* module)
{
    dlclose(module);
}

void* DllLoader::FindSymbol(void* module, const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    return dlsym(module, name);
}

}  // namespace zv
