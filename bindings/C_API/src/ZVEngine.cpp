#include "ZarvecC/ZVEngine.h"

#include "ExportGuard.h"
#include "ZVManager.h"

using namespace zv;
using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVEngine_Initialize(void)
{
    return Guarded([] {
        ZVManager& manager = ZVManager::GetInstance();
        manager.PreInitialize();
        manager.RequireEngine().Initialize();
        manager.PostInitialize();
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVEngine_InitializeAudio(void)
{
    return Guarded([] {
        ZVManager& manager = ZVManager::GetInstance();
        manager.PreInitialize();
        manager.RequireEngine().InitializeAudioManager();
        manager.PostInitialize();
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVEngine_UpdateFrame(ZVBool* outRequested)
{
    if (outRequested == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        const bool goesOn = ZVManager::GetInstance().RequireEngine().UpdateFrame();
        *outRequested = goesOn ? ZV_TRUE : ZV_FALSE;
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVEngine_IsEndRequested(ZVBool* outRequested)
{
    if (outRequested == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        *outRequested = ZVManager::GetInstance().RequireEngine().IsEndRequested() ? ZV_TRUE : ZV_FALSE;
        return ZV_OK;
    });
}

ZV_API void ZV_CALL ZVEngine_Terminate(void)
{
    GuardedValue(0, [] {
        ZVManager::GetInstance().Terminate();
        return 0;
    });
}

}  // extern "C"
