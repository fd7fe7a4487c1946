#pragma once

#include "Base/Exception.h"
#include "Effect/EffectEngine.h"
#include "Effect/VisualEffect.h"
#include "Effect/VisualEffectInstance.h"
#include "Math/Matrix.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace effecttest {

// An instance whose playing state the test sets; it logs what reaches it.
class TestInstance : public zv::VisualEffectInstance
{
public:
    void Stop() override
    {
        ++stopCount;
        playing = false;
    }
    bool IsPlaying() override { return playing; }
    void SetWorldMatrix(const zv::Matrix& matrix) override { worldMatrices.push_back(matrix); }

    bool playing = true;
    int stopCount = 0;
    std::vector<zv::Matrix> worldMatrices;
};

// An effect that plays TestInstances and keeps a reference to each, so
// that a test can look at them after the effect dropped them.
class TestEffect : public zv::VisualEffect
{
public:
    std::vector<zv::RefPtr<TestInstance>> started;
    std::string path;

protected:
    zv::RefPtr<zv::VisualEffectInstance> PlayNew() override
    {
        zv::RefPtr<TestInstance> instance = zv::NewObject<TestInstance>();
        started.push_back(instance);
        return instance;
    }
};

// An effect engine that logs every call with the thread it came on. The
// update takes a moment, so that two updates run at once if the manager
// let them; it can fail with the exception the test chose.
class RecordingEffectEngine : public zv::detail::EffectEngine
{
public:
    struct Call
    {
        std::string name;
        std::thread::id thread;
        // Updates that had ended when the call came.
        int updatesEnded;
    };

    void Finalize() override
    {
        Log("Finalize");
        EffectEngine::Finalize();
    }
    zv::RefPtr<zv::VisualEffect> CreateEffectCore(const zv::PathName& filePath) override
    {
        Log("CreateEffectCore");
        zv::RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
        effect->path = filePath.c_str();
        return effect;
    }
    void SetViewProjection(const zv::Matrix& view, const zv::Matrix& projection) override
    {
        Log("SetViewProjection");
        std::lock_guard<std::mutex> lock(mMutex);
        mView = view;
        mProjection = projection;
    }
    void UpdateFrame(float elapsedTime) override
    {
        const int running = ++mRunningUpdates;
        int seen = mMaxRunningUpdates.load();
        while (running > seen && !mMaxRunningUpdates.compare_exchange_weak(seen, running)) {
        }
        Log("UpdateFrame");
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mElapsedTimes.push_back(elapsedTime);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(mUpdateMilliseconds));
        --mRunningUpdates;
        ++mUpdatesEnded;
        if (mFailUpdates) {
            ZV_THROW(zv::ArgumentException("the update failed"));
        }
    }
    void Render() override { Log("Render"); }
    void OnLostDevice() override { Log("OnLostDevice"); }
    void OnResetDevice() override { Log("OnResetDevice"); }

    void SetFailUpdates(bool fail) { mFailUpdates = fail; }
    void SetUpdateMilliseconds(int milliseconds) { mUpdateMilliseconds = milliseconds; }

    std::vector<Call> GetCalls()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    std::vector<Call> GetCalls(const std::string& name)
    {
        std::vector<Call> calls;
        for (const Call& call : GetCalls()) {
            if (call.name == name) {
                calls.push_back(call);
            }
        }
        return calls;
    }
    std::vector<std::string> GetCallNames()
    {
        std::vector<std::string> names;
        for (const Call& call : GetCalls()) {
            names.push_back(call.name);
        }
        return names;
    }
    std::vector<float> GetElapsedTimes()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mElapsedTimes;
    }
    int GetMaxRunningUpdates() const { return mMaxRunningUpdates.load(); }
    zv::Matrix GetView()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mView;
    }
    zv::Matrix GetProjection()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mProjection;
    }

private:
    void Log(const char* name)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(Call{name, std::this_thread::get_id(), mUpdatesEnded.load()});
    }

    std::mutex mMutex;
    std::vector<Call> mCalls;  // guarded by mMutex
    std::vector<float> mElapsedTimes;  // guarded by mMutex
    zv::Matrix mView;  // guarded by mMutex
    zv::Matrix mProjection;  // guarded by mMutex
    std::atomic<int> mRunningUpdates{0};
    std::atomic<int> mMaxRunningUpdates{0};
    std::atomic<int> mUpdatesEnded{0};
    std::atomic<bool> mFailUpdates{false};
    std::atomic<int> mUpdateMilliseconds{2};
};

}  // namespace effecttest
