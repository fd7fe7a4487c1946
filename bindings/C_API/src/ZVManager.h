#pragma once

#include "ObjectEntry.h"
#include "ZarvecC/ZVBase.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "Text/EncodingConverter.h"

#include <deque>
#include <memory>
#include <vector>

namespace zv::capi {

// The exported layer's state, used only by the caller's thread: the handle
// table, the last error and the initialised flag.
//
// The table is a deque so that slots keep their addresses while it grows:
// ZVObject_GetInternalObject hands those addresses out.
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

    // 0 for a null object; an object that already has a handle keeps it.
    ZVHandle AddObjectEntry(tr::ReflectionObject* object);
    void ReleaseObject(ZVHandle handle);
    void AddRefObject(ZVHandle handle);
    // Raises OutOfRangeException for a handle outside the table.
    ObjectEntry* GetObjectEntry(ZVHandle handle);
    // The live object of a handle, or null for 0, an empty slot or a
    // handle outside the table.
    tr::ReflectionObject* FindObject(ZVHandle handle);

    // Releases every object the table still holds; slots stay, so no handle
    // is ever issued twice while the library is loaded.
    void ReleaseAllObjects();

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

    bool mInitialized = false;
    detail::EngineSettings mSettings;
    RefPtr<EngineManager> mEngine;
    std::deque<ObjectEntry> mEntries;
    std::vector<int> mFreeIndices;  // top is the back
    std::unique_ptr<Exception> mLastException;
    ZVResult mLastErrorCode = ZV_OK;
    std::unique_ptr<EncodingConverter> mUTF8Converter;  // made on first use
};

}  // namespace zv::capi
