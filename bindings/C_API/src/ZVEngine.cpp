#include "ZarvecC/ZVEngine.h"

#include "ExportGuard.h"
#include "ZVManager.h"

#include "Base/Exception.h"

#include <memory>

using namespace zv;
using namespace zv::capi;

namespace {

// A start-up whose failure the frame functions go on reporting: the engine
// unwound what the failed call made, so there is nothing to run a frame of.
template<typename Start>
ZVResult StartUp(Start&& start)
{
    ZVManager& manager = ZVManager::GetInstance();
    const ZVResult result = Guarded([&] {
        manager.PreInitialize();
        start(manager.RequireEngine());
        manager.PostInitialize();
        return ZV_OK;
    });
    std::unique_ptr<Exception> failure;
    if (result != ZV_OK) {
        // The failure itself is the last error; a copy stays for the frames.
        const Exception* last = manager.GetLastException();
        GuardedValue(0, [&] {
            if (last != nullptr) {
                failure.reset(last->Copy());
            } else {
                const InvalidOperationException unknown("The start-up failed.");
                failure.reset(unknown.Copy());
            }
            return 0;
        });
    }
    manager.SetStartUpFailure(std::move(failure));
    return result;
}

// The frame functions after a failed start-up: its code, and its failure as
// the last error again.
ZVResult ReportStartUpFailure()
{
    ZVManager& manager = ZVManager::GetInstance();
    return manager.ProcException(manager.GetStartUpFailure());
}

}  // namespace

extern "C" {

ZV_API ZVResult ZV_CALL ZVEngine_Initialize(void)
{
    return StartUp([](EngineManager& engine) { engine.Initialize(); });
}

ZV_API ZVResult ZV_CALL ZVEngine_InitializeAudio(void)
{
    return StartUp([](EngineManager& engine) { engine.InitializeAudioManager(); });
}

ZV_API ZVResult ZV_CALL ZVEngine_UpdateFrame(ZVBool* outRequested)
{
    if (outRequested == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        if (ZVManager::GetInstance().GetStartUpFailure() != nullptr) {
            return ReportStartUpFailure();
        }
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
