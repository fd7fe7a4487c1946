/*
 * Gives the frame rates of one engine manager to the diagnostics and writes capability lines to
 * the log. The single instance holds a plain pointer to the manager, which must be withdrawn
 * through OnEngineManagerDestroyed before the manager goes; without a manager the rates read 0.
 */
#include "Engine/EngineDiagCore.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Engine/EngineManager.h"

#include <algorithm>
#include <string>

namespace zv {

EngineDiagCore& EngineDiagCore::GetInstance()
{
    static EngineDiagCore instance;
    return instance;
}

void EngineDiagCore::Initialize(EngineManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("The diagnostics core needs an engine manager."));
    }
    mManager = manager;
}

void EngineDiagCore::OnEngineManagerDestroyed(EngineManager* manager)
{
    // Only the registered manager clears the pointer, so the end of another one leaves the current
    // registration alone.
    if (mManager == manager) {
        mManager = nullptr;
    }
}

float EngineDiagCore::GetMainFPS() const
{
    return mManager != nullptr ? mManager->GetFpsController()->GetFps() : 0.0f;
}

float EngineDiagCore::GetMainFPSCapacity() const
{
    return mManager != nullptr ? mManager->GetFpsController()->GetCapacityFps() : 0.0f;
}

void EngineDiagCore::ReportCapability(int indent, const char* name, const char* value)
{
    if (name == nullptr || value == nullptr) {
        ZV_THROW(ArgumentException("A capability needs a name and a value."));
    }
    if (indent < 0) {
        ZV_THROW(ArgumentException("A negative indent: %d.", indent));
    }
    // The log cuts its lines at this length anyway.
    const std::string tabs(static_cast<size_t>(std::min(indent, static_cast<int>(Logger::MaxLineLength))), '\t');
    // One tab per indent level: an indent of 2 writes two tabs, then the name, " : " and the
    // value.
    Logger::WriteLine(Logger::Info, "%s%s : %s", tabs.c_str(), name, value);
}

}  // namespace zv
