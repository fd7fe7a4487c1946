/*
 * Hands C callers the code and message that ZVManager recorded for the last failure.
 */
#include "ZarvecC/ZVError.h"

#include "ZVManager.h"

#include "Base/Exception.h"

using zv::capi::ZVManager;

extern "C" {

ZV_API ZVResult ZV_CALL ZVError_GetLastErrorCode(void)
{
    return ZVManager::GetInstance().GetLastErrorCode();
}

ZV_API void ZV_CALL ZVError_GetLastErrorMessage(const char** outMessage)
{
    if (outMessage == nullptr) {
        return;
    }
    // Termination drops the exception but keeps the code, so null can accompany a failure code.
    const zv::Exception* last = ZVManager::GetInstance().GetLastException();
    *outMessage = last != nullptr ? last->GetMessage() : nullptr;
}

}  // extern "C"
