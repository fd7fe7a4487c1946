/*
 * Fetches the application-data or temporary folder into the caller's buffer, in narrow or wide
 * characters; a null buffer is ignored and another folder value writes nothing.
 */
#include "Base/Environment.h"

#include <windows.h>
#include <shlobj.h>

namespace zv {

// The buffer's size is not passed in, so it must hold at least MaxPathLength characters.
void Environment::GetSpecialFolderPath(SpecialFolder folder, char* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    if (folder == SpecialFolder::ApplicationData) {
        ::SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_APPDATA, FALSE);
    } else if (folder == SpecialFolder::Temporary) {
        ::GetTempPathA(MaxPathLength, buffer);
    }
}

void Environment::GetSpecialFolderPath(SpecialFolder folder, WChar* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    if (folder == SpecialFolder::ApplicationData) {
        ::SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA, FALSE);
    } else if (folder == SpecialFolder::Temporary) {
        ::GetTempPathW(MaxPathLength, buffer);
    }
}

}  // namespace zv
