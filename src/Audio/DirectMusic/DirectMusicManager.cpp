/*
 * Owns the shared DirectSound and DirectMusic objects and hands out performances to MIDI players.
 * Initialize creates the objects and prepares a first performance, on a worker thread in modes 2
 * and 3 and in place otherwise. The result is stored under mLock and then announced through
 * mPerformanceReady. Players that ask to play earlier wait in mPlayRequests until Polling fetches
 * a performance for them.
 */
#include "Audio/DirectMusic/DirectMusicManager.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Threading/MutexScopedLock.h"

#include <objbase.h>

#include <dmusici.h>
#include <dmerror.h>
#include <dsound.h>

#include <algorithm>
#include <memory>

namespace zv::detail {

namespace {

// Set by Initialize and Finalize, which run on the thread that starts and
// ends the audio manager.
DirectMusicManager* gInstance = nullptr;

constexpr DWORD PerformanceChannels = 64;

void CheckResult(HRESULT result)
{
    if (FAILED(result)) {
        ZV_THROW(COMException(static_cast<int32_t>(result)));
    }
}

template <typename T>
void ReleaseCom(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// IDirectSound8 extends the IDirectSound table without deriving from it in
// the headers; DirectMusic takes it as the older interface.
IDirectSound* AsDirectSound(IDirectSound8* sound)
{
    return reinterpret_cast<IDirectSound*>(sound);
}

// Connects a performance to the manager's DirectMusic and DirectSound
// objects. A DirectMusic that refuses its DirectSound a second time (Wine's,
// for every performance after the first) leaves the performance to make
// objects of its own.
HRESULT InitAudio(IDirectMusicPerformance8* performance, IDirectMusic8* directMusic, IDirectSound8* directSound,
                  HWND window)
{
    // InitAudio takes the address of each interface pointer and may write to it, so it gets local
    // copies and not the manager's members.
    IDirectMusic* music = directMusic;
    IDirectSound* sound = AsDirectSound(directSound);
    HRESULT result = performance->InitAudio(&music, &sound, window, DMUS_APATH_DYNAMIC_STEREO, PerformanceChannels,
                                            DMUS_AUDIOF_ALL, nullptr);
    if (result == DMUS_E_DSOUND_ALREADY_SET) {
        result = performance->InitAudio(nullptr, nullptr, window, DMUS_APATH_DYNAMIC_STEREO, PerformanceChannels,
                                        DMUS_AUDIOF_ALL, nullptr);
    }
    return result;
}

}  // namespace

DirectMusicManager::PlayerObject::~PlayerObject()
{
    // The queue holds plain pointers, so a player has to leave it before it dies. The manager may
    // already be gone, and its queue with it.
    if (DirectMusicManager* manager = DirectMusicManager::GetInstance()) {
        manager->RemovePlayRequest(this);
    }
}

DirectMusicManager::DirectMusicManager() = default;

DirectMusicManager::~DirectMusicManager()
{
    try {
        // The worker uses mDirectMusic and mDirectSound, so it must end before they are released.
        // An exception must not leave a destructor, so a failure is only logged.
        mInitThread.Wait();
    } catch (const Exception& e) {
        Logger::WriteLine(Logger::Error, "DirectMusic initialisation thread failed: %s", e.GetMessage());
    }
    {
        MutexScopedLock lock(mLock);
        if (mFirstPerformance != nullptr) {
            // Still set only if nobody took the first performance; DirectMusic wants CloseDown
            // before the final Release.
            mFirstPerformance->CloseDown();
        }
        ReleaseCom(mFirstPerformance);
        mPlayRequests.Clear();
    }
    ReleaseCom(mDirectMusic);
    ReleaseCom(mDirectSound);
}

void DirectMusicManager::Initialize(const ConfigData& configData)
{
    if (gInstance != nullptr || configData.mode == 0) {
        return;
    }
    // gInstance is set before InitializeCore runs, so if that throws, Finalize can still release
    // what was created.
    gInstance = new DirectMusicManager();
    gInstance->InitializeCore(configData);
}

void DirectMusicManager::Finalize()
{
    // The destructor still answers GetInstance for the players' requests.
    std::unique_ptr<DirectMusicManager> instance(gInstance);
    instance.reset();
    gInstance = nullptr;
}

DirectMusicManager* DirectMusicManager::GetInstance()
{
    return gInstance;
}

void DirectMusicManager::InitializeCore(const ConfigData& configData)
{
    if (configData.windowHandle == nullptr) {
        ZV_THROW(ArgumentException("DirectMusic needs a window"));
    }
    mWindowHandle = configData.windowHandle;
    mMode = configData.mode;
    mReverbLevel = configData.reverbLevel;
    const HWND window = static_cast<HWND>(mWindowHandle);

    // COM must already be initialised on the calling thread; only the worker does that for itself.
    CheckResult(CoCreateInstance(CLSID_DirectSound8, nullptr, CLSCTX_ALL, IID_IDirectSound8,
                                 reinterpret_cast<void**>(&mDirectSound)));
    // A DirectSound object made by CoCreateInstance must be initialised before other calls; null
    // selects the default device.
    CheckResult(mDirectSound->Initialize(nullptr));
    CheckResult(mDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY));

    CheckResult(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic8,
                                 reinterpret_cast<void**>(&mDirectMusic)));
    CheckResult(mDirectMusic->SetDirectSound(AsDirectSound(mDirectSound), window));

    if (mMode == 2 || mMode == 3) {
        mInitThread.Start(Delegate<void()>(this, &DirectMusicManager::Thread_InitPerformance));
    } else {
        InitPerformance();
    }
}

void DirectMusicManager::Thread_InitPerformance()
{
    // COM is initialised per thread. CoUninitialize may balance only a successful call, S_FALSE
    // included, hence the test below.
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    InitPerformance();
    if (SUCCEEDED(result)) {
        CoUninitialize();
    }
}

void DirectMusicManager::InitPerformance()
{
    Logger::WriteLine(Logger::Info, "initialize IDirectMusicPerformance8 ...");
    IDirectMusicPerformance8* performance = nullptr;
    int32_t errorState = ErrorNone;
    // This may run on the worker, so failures are recorded and not thrown. The creation happens
    // outside mLock, which is taken only to store the result.
    HRESULT result = CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC,
                                      IID_IDirectMusicPerformance8, reinterpret_cast<void**>(&performance));
    if (FAILED(result) || performance == nullptr) {
        performance = nullptr;
        errorState = ErrorPerformanceNotCreated;
    } else {
        result = InitAudio(performance, mDirectMusic, mDirectSound, static_cast<HWND>(mWindowHandle));
        if (FAILED(result)) {
            errorState = ErrorInitAudioFailed;
        }
    }

    Logger::WriteLine(Logger::Info, "lock IDirectMusicPerformance8");
    {
        MutexScopedLock lock(mLock);
        mFirstPerformance = performance;
        mErrorState = errorState;
    }
    // Set after the fields are stored, so whoever sees it true finds them filled. It is set after
    // a failure too: ready means that the attempt is over, and mErrorState tells how it went.
    mPerformanceReady.SetTrue();
    if (errorState == ErrorNone) {
        Logger::WriteLine(Logger::Info, "success initialize IDirectMusicPerformance8");
    } else {
        Logger::WriteLine(Logger::Error, "failed to initialize IDirectMusicPerformance8 (error state %d, HRESULT 0x%08lx)",
                          static_cast<int>(errorState), static_cast<unsigned long>(result));
    }
}

int32_t DirectMusicManager::GetErrorState() const
{
    MutexScopedLock lock(mLock);
    return mErrorState;
}

IDirectMusicPerformance8* DirectMusicManager::CreateDirectMusicPerformance()
{
    if (!IsPerformanceReady()) {
        return nullptr;
    }
    {
        MutexScopedLock lock(mLock);
        if (mFirstPerformance != nullptr) {
            // Hands the prepared performance over once and clears the member, so the destructor no
            // longer closes it. Later calls create a new one.
            return std::exchange(mFirstPerformance, nullptr);
        }
    }
    IDirectMusicPerformance8* performance = nullptr;
    CheckResult(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                                 reinterpret_cast<void**>(&performance)));
    const HRESULT result = InitAudio(performance, mDirectMusic, mDirectSound, static_cast<HWND>(mWindowHandle));
    if (FAILED(result)) {
        // The caller gets no pointer when this throws, so the reference is released here.
        performance->Release();
        ZV_THROW(COMException(static_cast<int32_t>(result)));
    }
    return performance;
}

void DirectMusicManager::AddPlayRequest(PlayerObject* object)
{
    MutexScopedLock lock(mLock);
    // Repeated Play calls before the performance is ready leave one entry, so the player is
    // started once.
    if (std::find(mPlayRequests.begin(), mPlayRequests.end(), object) == mPlayRequests.end()) {
        mPlayRequests.Add(object);
    }
}

void DirectMusicManager::RemovePlayRequest(PlayerObject* object)
{
    MutexScopedLock lock(mLock);
    auto found = std::find(mPlayRequests.begin(), mPlayRequests.end(), object);
    // An object that never asked to play, or was already answered, is not in the list.
    if (found != mPlayRequests.end()) {
        mPlayRequests.erase(found);
    }
}

void DirectMusicManager::Polling()
{
    if (!IsPerformanceReady()) {
        return;
    }
    MutexScopedLock lock(mLock);
    // A request answered is taken off first, so that a failing one does not
    // come back at every pass and the rest are still answered next time.
    while (!mPlayRequests.IsEmpty()) {
        // Requests are answered in the order they were added.
        PlayerObject* object = mPlayRequests[0];
        mPlayRequests.erase(mPlayRequests.begin());
        object->OnPerformanceReady(CreateDirectMusicPerformance());
    }
}

}  // namespace zv::detail
