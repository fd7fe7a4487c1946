/* Wine's ntdll exports wine_get_version; Windows' does not. */
#include "../RunsUnderWine.h"

#include <windows.h>

int RunsUnderWine(void)
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != NULL && GetProcAddress(ntdll, "wine_get_version") != NULL;
}
