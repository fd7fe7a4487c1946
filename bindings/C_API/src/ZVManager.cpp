#include "ZVManager.h"

#include "Base/Exception.h"
#include "Reflection/ReflectionObject.h"
#include "Threading/TaskScheduler.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>

namespace zv::capi {

namespace {

template<typename T>
bool IsA(const Exception& exception)
{
    return dynamic_cast<const T*>(&exception) != nullptr;
}

struct CodeOfClass
{
    bool (*matches)(const Exception&);
    ZVResult code;
};

// End of stream is a kind of I/O failure, so it is tested first.
const CodeOfClass kCodes[] = {
    {IsA<EndOfStreamException>, ZV_ERR_END_OF_STREAM},
    {IsA<VerifyException>, ZV_ERR_VERIFY},
    {IsA<ArgumentException>, ZV_ERR_ARGUMENT},
    {IsA<InvalidOperationException>, ZV_ERR_INVALID_OPERATION},
    {IsA<NotImplementedException>, ZV_ERR_NOT_IMPLEMENTED},
    {IsA<OutOfMemoryException>, ZV_ERR_OUT_OF_MEMORY},
    {IsA<OutOfRangeException>, ZV_ERR_OUT_OF_RANGE},
    {IsA<KeyNotFoundException>, ZV_ERR_KEY_NOT_FOUND},
    {IsA<OverflowException>, ZV_ERR_OVERFLOW},
    {IsA<IOException>, ZV_ERR_IO},
    {IsA<FileNotFoundException>, ZV_ERR_FILE_NOT_FOUND},
    {IsA<DirectoryNotFoundException>, ZV_ERR_DIRECTORY_NOT_FOUND},
    {IsA<InvalidFormatException>, ZV_ERR_INVALID_FORMAT},
    {IsA<EncodingException>, ZV_ERR_ENCODING},
    {IsA<Win32Exception>, ZV_ERR_WIN32},
    {IsA<COMException>, ZV_ERR_COM},
};

}  // namespace

ZVManager& ZVManager::GetInstance()
{
    // Never destroyed: an application that exits without ZVEngine_Terminate
    // must not have the engine shut down while the library is unloaded,
    // where joining its threads would deadlock under the loader lock.
    static ZVManager* instance = new ZVManager();
    return *instance;
}

ZVManager::ZVManager() = default;

ZVManager::~ZVManager() = default;

EngineManager& ZVManager::RequireEngine()
{
    if (mEngine == nullptr) {
        ZV_THROW(InvalidOperationException("The engine is not initialized."));
    }
    return *mEngine;
}

void ZVManager::PreInitialize()
{
    if (mEngine != nullptr) {
        return;
    }
    // The record keeps its archives, passwords and all, so that every new
    // start after ZVEngine_Terminate registers the same packages. Passwords
    // are never written to the log.
    mEngine.Attach(EngineManager::Create(mSettings), false);
    mInitialized = true;
}

void ZVManager::PostInitialize()
{
    // The handle table was set up when the library was loaded, once, so a
    // second initialisation cannot issue a handle twice. Making the
    // converter converts nothing: a text handed out before stays valid.
    EnsureUTF8Converter();
}

void ZVManager::Terminate()
{
    ReleaseAllObjects();
    mStartUpFailure.reset();
    mEngine.SafeRelease();
    tr::TaskScheduler::ShutdownDefault();
    mLastException.reset();
    mUTF8Converter.reset();
    mInitialized = false;
}

int64_t ZVManager::GetTableSize() const
{
    return std::max<int64_t>(InitialSlotCount, mNextHandle);
}

ZVHandle ZVManager::AddObjectEntry(tr::ReflectionObject* object)
{
    if (object == nullptr) {
        return 0;
    }
    if (object->GetBindingHandle() != nullptr) {
        return *object->GetBindingHandle();
    }
    // Handles are never used twice, so the numbering ends rather than wraps
    // onto a handle a caller may still hold.
    if (mNextHandle == INT_MAX) {
        ZV_THROW(OverflowException("Every handle has been issued; no new object can be registered."));
    }
    const ZVHandle handle = mNextHandle;
    ObjectEntry& entry = mEntries.emplace_hint(mEntries.end(), handle, ObjectEntry())->second;
    ++mNextHandle;
    entry.Object = object;
    entry.UserData = 0;
    entry.Index = handle;
    entry.RefCount = 1;
    // The slot's own index is the handle; the map keeps its address.
    object->SetBindingHandle(&entry.Index);
    return handle;
}

void ZVManager::ReleaseObject(ZVHandle handle)
{
    if (!mInitialized) {
        return;
    }
    ObjectEntry* entry = GetObjectEntry(handle);
    if (entry == nullptr || entry->Object == nullptr) {
        return;
    }
    if (--entry->RefCount < 1) {
        // The object may live on inside the engine; it must not come back
        // under this dead handle, so its binding slot goes with it, and so
        // does the slot's memory.
        tr::ReflectionObject* object = entry->Object;
        object->SetBindingHandle(nullptr);
        mEntries.erase(handle);
        object->Release();
    }
}

void ZVManager::AddRefObject(ZVHandle handle)
{
    ObjectEntry* entry = GetObjectEntry(handle);
    if (entry == nullptr || entry->Object == nullptr) {
        return;
    }
    // A count that wrapped would let a later release free an object the
    // caller still holds.
    if (entry->RefCount == INT_MAX) {
        ZV_THROW(OutOfRangeException("The reference count of handle %d is at its limit.", static_cast<int>(handle)));
    }
    ++entry->RefCount;
}

ObjectEntry* ZVManager::GetObjectEntry(ZVHandle handle)
{
    if (handle < 0 || handle >= GetTableSize()) {
        ZV_THROW(OutOfRangeException("handle %d", static_cast<int>(handle)));
    }
    const auto found = mEntries.find(handle);
    return found != mEntries.end() ? &found->second : nullptr;
}

tr::ReflectionObject* ZVManager::GetObject(ZVHandle handle)
{
    const ObjectEntry* entry = GetObjectEntry(handle);
    return entry != nullptr ? entry->Object : nullptr;
}

tr::ReflectionObject* ZVManager::FindObject(ZVHandle handle)
{
    const auto found = mEntries.find(handle);
    return found != mEntries.end() ? found->second.Object : nullptr;
}

void ZVManager::ReleaseAllObjects()
{
    // In handle order, as the objects were handed out; the releases may
    // run engine destructors, which never call back into this table.
    std::map<ZVHandle, ObjectEntry> entries;
    entries.swap(mEntries);
    for (auto& [handle, entry] : entries) {
        if (entry.Object != nullptr) {
            tr::ReflectionObject* object = entry.Object;
            entry.Object = nullptr;
            object->SetBindingHandle(nullptr);
            object->Release();
        }
    }
}

ZVHandle ZVManager::ExchangeNextHandleForTesting(ZVHandle next)
{
    return std::exchange(mNextHandle, next);
}

ZVResult ZVManager::ProcException(const Exception* exception)
{
    if (exception == nullptr) {
        return ZV_ERR_UNKNOWN;
    }
    // The code is kept first and the previous failure dropped, so that a copy
    // that runs out of memory leaves no earlier message standing for it.
    mLastErrorCode = ResultCodeOf(*exception);
    mLastException.reset();
    mLastException.reset(exception->Copy());
    return mLastErrorCode;
}

void ZVManager::EnsureUTF8Converter()
{
    if (mUTF8Converter == nullptr) {
        auto converter = std::make_unique<EncodingConverter>();
        converter->SetSourceEncoding(Encoding::GetSystemMultiByteEncoding());
        converter->SetDestinationEncoding(Encoding::GetUTF8Encoding());
        EncodingConversionOptions options;
        options.NullTerminated = true;
        converter->SetConversionOptions(options);
        mUTF8Converter = std::move(converter);
    }
}

const char* ZVManager::ConvertToUTF8(const char* text, int length)
{
    EnsureUTF8Converter();
    if (text == nullptr) {
        text = "";
        length = 0;
    } else if (length < 0) {
        length = static_cast<int>(std::strlen(text));
    }
    // Text inside the last result (that result itself, passed back) would
    // be overwritten or freed by the conversion that reads it.
    const ByteBuffer& last = mUTF8Converter->GetLastBuffer();
    const auto begin = reinterpret_cast<uintptr_t>(last.GetConstData());
    const auto at = reinterpret_cast<uintptr_t>(text);
    if (begin != 0 && at >= begin && at <= begin + last.GetSize()) {
        const std::string copy(text, static_cast<size_t>(length));
        return reinterpret_cast<const char*>(mUTF8Converter->Convert(copy.data(), length).GetConstData());
    }
    const ByteBuffer& converted = mUTF8Converter->Convert(text, length);
    return reinterpret_cast<const char*>(converted.GetConstData());
}

ZVResult ZVManager::ResultCodeOf(const Exception& exception)
{
    for (const CodeOfClass& entry : kCodes) {
        if (entry.matches(exception)) {
            return entry.code;
        }
    }
    return ZV_ERR_UNKNOWN;
}

}  // namespace zv::capi
