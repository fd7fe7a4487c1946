/*
 * Enters and leaves COM's multithreaded apartment on the calling thread; each successful start
 * needs one Uninitialize there.
 */
#include "Platform/ComApartment.h"

#include <objbase.h>

namespace zv::detail {

bool ComApartment::InitializeMultithreaded()
{
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
}

void ComApartment::Uninitialize()
{
    CoUninitialize();
}

}  // namespace zv::detail
