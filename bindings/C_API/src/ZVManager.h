#pragma once

#include "ObjectEntry.h"
#include "ZarvecC/ZVBase.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "Text/EncodingConverter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace zv::capi {

// The exported layer's state, used only by the caller's thread: the handle
// table, the last error and the initialised flag.
//
// Handles are issued in order from 1 and never again, but only live slots
// take memory: a released slot is erased. The table's size is the first
// 512 slots or every handle issued so far, whichever is more; a handle
// below it whose slot is gone names an empty slot. Slots live in a map, so
// they keep their addresses, which ZVObject_GetInternalObject hands out,
// while they are live.
class ZVManager
{
public:
    static constexpr int InitialSlotCount = 512;

    static ZVManager& GetInstance();

    bool IsInitialized() const { return mInitialized; }
    void SetInitialized(bool initialized) { mInitialized = initialized; }

    // The record that the configuration functions fill before start-up.
    detail::EngineSettings& GetSettings() { return mSettings; }
    // Null before the first initialisation and after termination.
    EngineManager* GetEngine() const { return mEngine.Get(); }
    // The engine manager, or InvalidOperationException when there is none.
    EngineManager& RequireEngine();

    // Creates the engine manager from the settings when there is none yet.
    // The record stays as it is, archive list included.
    void PreInitialize();
    void PostInitialize();
    // Releases every handle's object, the engine and the last error.
    void Terminate();

    // What the last start-up call left: null after a success, else a copy
    // of its failure, which the frame functions report until a start-up
    // succeeds or the engine is terminated.
    const Exception* GetStartUpFailure() const { return mStartUpFailure.get(); }
    void SetStartUpFailure(std::unique_ptr<Exception> failure) { mStartUpFailure = std::move(failure); }

    // 0 for a null object; an object that already has a handle keeps it.
    // OverflowException once every positive handle has been issued.
    ZVHandle AddObjectEntry(tr::ReflectionObject* object);
    void ReleaseObject(ZVHandle handle);
    // OutOfRangeException when the handle's count is at INT_MAX already.
    void AddRefObject(ZVHandle handle);
    // The live slot of a handle, or null for an empty one; raises
    // OutOfRangeException for a handle outside the table.
    ObjectEntry* GetObjectEntry(ZVHandle handle);
    // The object of a handle, null for an empty slot; OutOfRangeException
    // as GetObjectEntry.
    tr::ReflectionObject* GetObject(ZVHandle handle);
    // The live object of a handle, or null for 0, an empty slot or a
    // handle outside the table.
    tr::ReflectionObject* FindObject(ZVHandle handle);

    // Releases every object the table still holds and empties their slots;
    // the numbering goes on, so no handle is ever issued twice while the
    // library is loaded.
    void ReleaseAllObjects();

    // Number of slots that take memory: the live ones.
    size_t GetLiveSlotCount() const { return mEntries.size(); }
    // The handle the next registration gets.
    ZVHandle GetNextHandle() const { return mNextHandle; }
    // Lets a test reach the end of the numbering: the next handle becomes
    // `next`, and the one it replaces is returned for the test to put back
    // once the handles it issued are released.
    ZVHandle ExchangeNextHandleForTesting(ZVHandle next);

    // Records the failure as the last error and returns its code.
    ZVResult ProcException(const Exception* exception);
    ZVResult GetLastErrorCode() const { return mLastErrorCode; }
    const Exception* GetLastException() const { return mLastException.get(); }
    void ClearLastException() { mLastException.reset(); }

    // Converts system-code-page text to NUL-terminated UTF-8 without a
    // signature. The result stays valid until the next conversion or
    // ReleaseConverter. A negative length means up to the NUL.
    const char* ConvertToUTF8(const char* text, int length);
    void ReleaseConverter() { mUTF8Converter.reset(); }

    // Maps an exception's class to its result code.
    static ZVResult ResultCodeOf(const Exception& exception);

private:
    ZVManager();
    ~ZVManager();

    void EnsureUTF8Converter();
    // Handles from 0 up to this one belong to the table.
    int64_t GetTableSize() const;

    bool mInitialized = false;
    detail::EngineSettings mSettings;
    RefPtr<EngineManager> mEngine;
    std::map<ZVHandle, ObjectEntry> mEntries;  // live slots only
    ZVHandle mNextHandle = 1;
    std::unique_ptr<Exception> mStartUpFailure;
    std::unique_ptr<Exception> mLastException;
    ZVResult mLastErrorCode = ZV_OK;
    std::unique_ptr<EncodingConverter> mUTF8Converter;  // made on first use
};

}  // namespace zv::capi
