/*
 * Owns at most one loaded module and looks up symbols in it. Loading first drops the previous
 * module, and the destructor closes the last one, so addresses obtained from it must not be used
 * afterwards.
 */
#include "Base/DllLoader.h"

#include "Base/Exception.h"

namespace zv {

DllLoader::DllLoader(const char* filePath)
{
    Load(filePath);
}

DllLoader::~DllLoader()
{
    Unload();
}

bool DllLoader::Exists(const char* filePath)
{
    void* module = OpenModule(filePath);
    if (module == nullptr) {
        return false;
    }
    CloseModule(module);
    return true;
}

void DllLoader::Load(const char* filePath)
{
    if (!TryLoad(filePath)) {
        ZV_THROW(FileNotFoundException());
    }
}

bool DllLoader::TryLoad(const char* filePath)
{
    // The old module goes even if the new one then fails to open, leaving none loaded.
    Unload();
    mModule = OpenModule(filePath);
    return mModule != nullptr;
}

void DllLoader::Unload()
{
    if (mModule != nullptr) {
        CloseModule(mModule);
        mModule = nullptr;
    }
}

void* DllLoader::GetProcAddress(const char* name) const
{
    if (mModule == nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    void* address = FindSymbol(mModule, name);
    if (address == nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    return address;
}

}  // namespace zv
