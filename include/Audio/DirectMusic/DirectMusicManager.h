#pragma once

#include "Audio/DirectMusicMode.h"
#include "Base/Array.h"
#include "Base/NonCopyable.h"
#include "Threading/ConditionFlag.h"
#include "Threading/DelegateThread.h"
#include "Threading/Mutex.h"

#include <cstdint>

struct IDirectMusic8;
struct IDirectMusicPerformance8;
struct IDirectSound8;

namespace zv::detail {

// The process-wide owner of the DirectSound and DirectMusic objects, which
// hands out one performance per MIDI player. Making the first performance
// is slow, so modes 2 and 3 make it on a thread of their own; until it is
// ready, players that want to start wait as play requests, answered on the
// polling thread.
//
// mLock guards the ready-made performance, the error state and the request
// list; it is re-entrant, and Polling calls back under it.
class DirectMusicManager : public NonCopyable
{
public:
    // A party waiting for a performance.
    class PlayerObject
    {
    public:
        virtual ~PlayerObject();
        // The receiver owns the performance.
        virtual void OnPerformanceReady(IDirectMusicPerformance8* performance) = 0;
    };

    struct ConfigData
    {
        void* windowHandle = nullptr;  // HWND
        DirectMusicMode mode = 0;
        float reverbLevel = 0.75f;
    };

    enum ErrorState : int32_t
    {
        ErrorNone = 0,
        ErrorPerformanceNotCreated = 1,
        ErrorInitAudioFailed = 2,
    };

    // Nothing when the instance exists or the mode is 0. zv::ArgumentException
    // for a null window; zv::COMException when DirectSound or DirectMusic
    // cannot start (the instance stays, for Finalize).
    static void Initialize(const ConfigData& configData);
    // Waits for the initialisation thread and lets everything go.
    static void Finalize();
    static DirectMusicManager* GetInstance();

    ~DirectMusicManager() override;

    bool IsPerformanceReady() const { return mPerformanceReady.IsTrue(); }
    float GetReverbLevel() const { return mReverbLevel; }
    int32_t GetErrorState() const;
    DirectMusicMode GetMode() const { return mMode; }
    void* GetWindowHandle() const { return mWindowHandle; }

    // Null while not ready; the ready-made performance once, then new ones
    // (zv::COMException when one cannot be made). The caller owns it.
    IDirectMusicPerformance8* CreateDirectMusicPerformance();
    void AddPlayRequest(PlayerObject* object);
    void RemovePlayRequest(PlayerObject* object);
    // Once ready, gives every waiting request a performance, in order.
    void Polling();

    // Waits until the performance is ready; for start-up code and tests.
    void WaitPerformanceReady() const { mPerformanceReady.Wait(); }

private:
    DirectMusicManager();

    void InitializeCore(const ConfigData& configData);
    void Thread_InitPerformance();
    // Never raises: the outcome is the error state.
    void InitPerformance();

    void* mWindowHandle = nullptr;
    DirectMusicMode mMode = 2;
    IDirectSound8* mDirectSound = nullptr;
    IDirectMusic8* mDirectMusic = nullptr;
    IDirectMusicPerformance8* mFirstPerformance = nullptr;  // guarded by mLock
    DelegateThread mInitThread;
    ConditionFlag mPerformanceReady{false};
    mutable Mutex mLock;
    Array<PlayerObject*> mPlayRequests;  // guarded by mLock
    int32_t mErrorState = ErrorPerformanceNotCreated;  // guarded by mLock
    float mReverbLevel = 0.75f;
};

}  // namespace zv::detail
