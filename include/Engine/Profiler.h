#pragma once

#include "Base/Array.h"
#include "Base/ElapsedTimer.h"
#include "Text/GenericString.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <memory>

namespace zv {

// The engine's frame profiler: named thread groups of named sections, a
// frame-time limit per group and the main loop's frame rates. Commit copies
// the live figures into a committed set that another thread can read while
// the next frame is measured. The profiler starts disabled, and while it is
// disabled sections record nothing.
class Profiler
{
public:
    struct Section
    {
        String name;
        uint64_t elapsedTime = 0;  // nanoseconds since the last commit
    };

    struct Group
    {
        String name;
        Array<std::shared_ptr<Section>> sections;
        ElapsedTimer timer;
        float limitElapsedTime = 0.0f;  // nanoseconds per frame
    };

    struct CommitedSection
    {
        String name;
        uint64_t elapsedTime = 0;
    };

    struct CommitedGroup
    {
        String name;
        Array<CommitedSection> sections;
        uint64_t totalElapsedTime = 0;
        float limitElapsedTime = 0.0f;
    };

    // The indices the process-wide profiler registered; valid once
    // GetInstance has run.
    static int Group_MainThread;
    static int Group_RenderThread;
    static int Section_MainThread_Update;
    static int Section_MainThread_PrepareRendering;
    static int Section_MainThread_GUILayout;
    static int Section_RenderThread_ExecuteCommands;

    // Registers the engine's groups and sections.
    Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // The process-wide profiler.
    static Profiler& GetInstance();

    int RegisterGroup(const char* name);
    int RegisterSection(int groupIndex, const char* name);
    // Sets the group's frame-time limit from a frame rate.
    void SetBaseFrameRate(int groupIndex, float frameRate);

    void StartSection(int groupIndex, int sectionIndex);
    void EndSection(int groupIndex, int sectionIndex);

    void SetMainFps(float fps) { mMainFps = fps; }
    void SetMainFpsCapacity(float fps) { mMainFpsCapacity = fps; }

    // Publishes the live figures and starts the next measurement.
    void Commit();

    bool IsEnabled() const { return mEnabled; }
    // The live groups, for the thread that measures.
    const Array<std::shared_ptr<Group>>& GetGroups() const { return mGroups; }
    float GetMainFps() const { return mMainFps; }
    float GetMainFpsCapacity() const { return mMainFpsCapacity; }
    // Copies of the committed figures, safe from any thread.
    Array<CommitedGroup> GetCommittedGroups();
    float GetCommittedMainFps();
    float GetCommittedMainFpsCapacity();

private:
    Array<std::shared_ptr<Group>> mGroups;
    float mMainFps = 0.0f;
    float mMainFpsCapacity = 0.0f;
    Array<CommitedGroup> mCommittedGroups;         // guarded by mCommitMutex
    float mCommittedMainFps = 0.0f;                // guarded by mCommitMutex
    float mCommittedMainFpsCapacity = 0.0f;        // guarded by mCommitMutex
    Mutex mCommitMutex;
    bool mEnabled = false;
};

}  // namespace zv
