/*
 * Exports text conversion to UTF-8; failure gives null, and the next conversion ends an earlier
 * result.
 */
#include "ZarvecC/ZVInternal.h"

#include "ExportGuard.h"
#include "ZVManager.h"

using namespace zv::capi;

extern "C" {

ZV_API const char* ZV_CALL ZVInternal_ConvertToUTF8String(const char* text, int length)
{
    return GuardedValue<const char*>(nullptr, [&] {
        return ZVManager::GetInstance().ConvertToUTF8(text, length);
    });
}

}  // extern "C"
