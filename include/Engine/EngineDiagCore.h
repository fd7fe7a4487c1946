#pragma once

#include "Scene/GraphicsFrameReport.h"

namespace zv {

class EngineManager;

// The engine's diagnostics: its frame rates and the per-frame draw count
// that visual nodes add to and the engine manager resets when rendering
// begins. One process-wide instance; caller's thread only.
class EngineDiagCore : public GraphicsFrameReport
{
public:
    static EngineDiagCore& GetInstance();

    EngineDiagCore(const EngineDiagCore&) = delete;
    EngineDiagCore& operator=(const EngineDiagCore&) = delete;

    // Null: zv::ArgumentException, nothing kept.
    void Initialize(EngineManager* manager);
    // Called by an engine manager that goes: the core forgets it when it is
    // the one kept.
    void OnEngineManagerDestroyed(EngineManager* manager);
    EngineManager* GetManager() const { return mManager; }

    // The engine manager's measured rates; 0 without one.
    float GetMainFPS() const;
    float GetMainFPSCapacity() const;

    // One Info line: indent tabs, then "name : value". A null name or value,
    // or a negative indent: zv::ArgumentException, nothing logged.
    void ReportCapability(int indent, const char* name, const char* value);

private:
    EngineDiagCore() = default;
    ~EngineDiagCore() = default;

    EngineManager* mManager = nullptr;
};

}  // namespace zv
