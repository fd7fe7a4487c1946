/*
 * Inputs share one process, so each call changes its locale variables and restores them.
 */
#include "LocaleFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzLocaleEnvironment(data, size);
    return 0;
}
