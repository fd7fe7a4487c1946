#include "Base/CacheManager.h"

namespace zv {

CacheObjectInfo::CacheObjectInfo() = default;

CacheObjectInfo::~CacheObjectInfo() = default;

CacheManager::CacheManager(int countCapacity, uint64_t memoryCapacity)
    : mUnusedList(std::make_unique<CacheUnusedList>(this))
{
    mUnusedList->Initialize(countCapacity, memoryCapacity);
}

CacheManager::~CacheManager()
{
    FinalizeInternal();
}

void CacheManager::RegisterCacheObject(const CacheKey& key, ICacheObject* obj)
{
    MutexScopedLock lock(mMutex);
    ZV_ASSERT(!key.IsNull());
    ZV_ASSERT(obj != 0 && obj->GetCacheObjectInfo().key.IsNull());
    if (mUnusedList == nullptr || key.IsNull() || obj == nullptr) {
        return;
    }
    CacheObjectInfo& info = obj->GetCacheObjectInfo();
    if (!info.key.IsNull()) {
        return;
    }
    mLiveMap.emplace(key, obj);
    info.manager = this;
    info.key = key;
}

ICacheObject* CacheManager::FindObjectAddRef(const CacheKey& key)
{
    MutexScopedLock lock(mMutex);
    if (key.IsNull() || mUnusedList == nullptr) {
        return nullptr;
    }
    const auto live = mLiveMap.find(key);
    if (live != mLiveMap.end()) {
        live->second->AddRef();
        return live->second;
    }
    ICacheObject* revived = mUnusedList->FindObject(key);
    if (revived != nullptr) {
        mLiveMap.emplace(revived->GetCacheObjectInfo().key, revived);
        revived->AddRef();
    }
    return revived;
}

ICacheObject* CacheManager::ParkLocked(ICacheObject* obj)
{
    CacheObjectInfo& info = obj->GetCacheObjectInfo();
    // Revived by a lookup since its count fell to 0, or parked already by
    // the release of whoever revived it.
    if (obj->GetReferenceCount() != 0 || info.inUnusedList) {
        return nullptr;
    }
    // Only the object the key names in the live map may be found again; a
    // second object registered under a live key leaves that entry alone.
    const auto live = mLiveMap.find(info.key);
    const bool isLive = live != mLiveMap.end() && live->second == obj;
    if (isLive) {
        mLiveMap.erase(live);
    }
    if (!isLive || mUnusedList == nullptr || !mUnusedList->AddObject(obj)) {
        return obj;
    }
    return nullptr;
}

void CacheManager::AddToUnusedList(ICacheObject* obj)
{
    ZV_ASSERT(obj != 0);
    if (obj == nullptr) {
        return;
    }
    const RefPtr<CacheManager> keepAlive(this, true);
    ICacheObject* refused = nullptr;
    {
        MutexScopedLock lock(mMutex);
        refused = ParkLocked(obj);
    }
    if (refused != nullptr) {
        DeleteCacheObject(refused);
    }
}

void CacheManager::DeleteCacheObject(ICacheObject* obj)
{
    ZV_ASSERT(obj != 0);
    ZV_ASSERT(obj->GetCacheObjectInfo().manager != 0);
    delete obj;
}

void CacheManager::ClearCache()
{
    const RefPtr<CacheManager> keepAlive(this, true);
    MutexScopedLock lock(mMutex);
    if (mUnusedList != nullptr) {
        mUnusedList->Clear();
    }
}

void CacheManager::Finalize()
{
    // Parked objects may hold the last references to this manager.
    const RefPtr<CacheManager> keepAlive(this, true);
    FinalizeInternal();
}

void CacheManager::FinalizeInternal()
{
    MutexScopedLock lock(mMutex);
    if (mUnusedList != nullptr) {
        mUnusedList->Clear();
        mUnusedList.reset();
    }
}

int CacheManager::GetUnusedCount()
{
    MutexScopedLock lock(mMutex);
    return mUnusedList != nullptr ? mUnusedList->GetCount() : 0;
}

uint64_t CacheManager::GetUnusedMemory()
{
    MutexScopedLock lock(mMutex);
    return mUnusedList != nullptr ? mUnusedList->GetUsedMemory() : 0;
}

CacheManager::CacheUnusedList::CacheUnusedList(CacheManager* manager) : mManager(manager) {}

CacheManager::CacheUnusedList::~CacheUnusedList()
{
    Clear();
}

void CacheManager::CacheUnusedList::Initialize(int count, uint64_t memoryCapacity)
{
    Clear();
    mNodes.clear();
    mNodes.shrink_to_fit();
    mCapacity = 0;
    mFreeIndices.Clear();
    if (count <= 0) {
        return;
    }
    mMemoryLimit = memoryCapacity == 0 ? UINT64_MAX : memoryCapacity;
    mCapacity = count + 1;
    mNodes.resize(static_cast<size_t>(mCapacity) + 1);
    Clear();
}

bool CacheManager::CacheUnusedList::AddObject(ICacheObject* obj)
{
    if (obj == nullptr || mCapacity == 0) {
        return false;
    }
    CacheObjectInfo& info = obj->GetCacheObjectInfo();
    if (info.key.IsNull() || info.inUnusedList || info.memorySize > mMemoryLimit) {
        return false;
    }
    // An older object parked under the same key can never be found again.
    const auto older = mNodeMap.find(info.key);
    if (older != mNodeMap.end()) {
        const int index = older->second;
        ICacheObject* stale = mNodes[static_cast<size_t>(index)].object;
        Unlink(index);
        mManager->DeleteCacheObject(stale);
    }
    int index = 0;
    mFreeIndices.Pop(&index);
    Node& node = mNodes[static_cast<size_t>(index)];
    Node& sentinel = mNodes[static_cast<size_t>(Sentinel())];
    node.object = obj;
    node.prev = Sentinel();
    node.next = sentinel.next;
    mNodes[static_cast<size_t>(sentinel.next)].prev = index;
    sentinel.next = index;
    mNodeMap.emplace(info.key, index);
    info.inUnusedList = true;
    mUsedMemory += info.memorySize;
    ++mCount;
    CheckCapacity();
    return true;
}

void CacheManager::CacheUnusedList::Unlink(int index)
{
    Node& node = mNodes[static_cast<size_t>(index)];
    mNodes[static_cast<size_t>(node.prev)].next = node.next;
    mNodes[static_cast<size_t>(node.next)].prev = node.prev;
    CacheObjectInfo& info = node.object->GetCacheObjectInfo();
    mNodeMap.erase(info.key);
    info.inUnusedList = false;
    mUsedMemory -= info.memorySize;
    --mCount;
    node.object = nullptr;
    mFreeIndices.Push(index);
}

void CacheManager::CacheUnusedList::CheckCapacity()
{
    while (mCount > 0 && (mCount >= mCapacity || mUsedMemory > mMemoryLimit)) {
        const int oldest = mNodes[static_cast<size_t>(Sentinel())].prev;
        ICacheObject* object = mNodes[static_cast<size_t>(oldest)].object;
        Unlink(oldest);
        mManager->DeleteCacheObject(object);
    }
}

ICacheObject* CacheManager::CacheUnusedList::FindObject(const CacheKey& key)
{
    if (mCapacity == 0) {
        return nullptr;
    }
    const auto found = mNodeMap.find(key);
    if (found == mNodeMap.end()) {
        return nullptr;
    }
    ICacheObject* object = mNodes[static_cast<size_t>(found->second)].object;
    Unlink(found->second);
    return object;
}

void CacheManager::CacheUnusedList::Clear()
{
    if (mCapacity == 0) {
        return;
    }
    // Oldest first. Unlinking before deleting keeps the ring whole even if
    // a destructor releases other objects of this cache.
    while (mCount > 0) {
        const int oldest = mNodes[static_cast<size_t>(Sentinel())].prev;
        ICacheObject* object = mNodes[static_cast<size_t>(oldest)].object;
        Unlink(oldest);
        mManager->DeleteCacheObject(object);
    }
    mNodeMap.clear();
    mFreeIndices.Clear();
    mFreeIndices.Reserve(mCapacity);
    for (int i = 0; i < mCapacity; ++i) {
        mFreeIndices.Push(i);
    }
    Node& sentinel = mNodes[static_cast<size_t>(Sentinel())];
    sentinel.prev = Sentinel();
    sentinel.next = Sentinel();
    mUsedMemory = 0;
}

}  // namespace zv
