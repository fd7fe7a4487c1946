#include "Base/CacheManager.h"

#include <climits>
#include <new>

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
    // The live map's node is made before the object leaves the unused list:
    // running out of memory then leaves it parked, not lost between them.
    const auto slot = mLiveMap.emplace(key, nullptr).first;
    ICacheObject* revived = mUnusedList->FindObject(key);
    if (revived == nullptr) {
        mLiveMap.erase(slot);
        return nullptr;
    }
    slot->second = revived;
    revived->AddRef();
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
    // Disabled until the sentinel exists, so that a failed allocation
    // leaves a list that parks nothing.
    mCountLimit = 0;
    mNodes.clear();
    mNodes.shrink_to_fit();
    mFreeNodes = NoNode;
    if (count <= 0) {
        return;
    }
    mMemoryLimit = memoryCapacity == 0 ? UINT64_MAX : memoryCapacity;
    mNodes.resize(1);
    mNodes[Sentinel].prev = Sentinel;
    mNodes[Sentinel].next = Sentinel;
    mCountLimit = count;
}

int CacheManager::CacheUnusedList::AcquireNode()
{
    if (mFreeNodes != NoNode) {
        const int index = mFreeNodes;
        mFreeNodes = mNodes[static_cast<size_t>(index)].next;
        return index;
    }
    // The ring never holds more than the count bound and one newcomer.
    if (mNodes.size() >= static_cast<size_t>(INT_MAX)) {
        throw std::bad_alloc();
    }
    mNodes.emplace_back();
    return static_cast<int>(mNodes.size() - 1);
}

void CacheManager::CacheUnusedList::ReleaseNode(int index)
{
    Node& node = mNodes[static_cast<size_t>(index)];
    node.object = nullptr;
    node.prev = NoNode;
    node.next = mFreeNodes;
    mFreeNodes = index;
}

bool CacheManager::CacheUnusedList::AddObject(ICacheObject* obj)
{
    if (obj == nullptr || mCountLimit == 0) {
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
    // This runs inside a Release: without memory for its node the object is
    // deleted instead of parked.
    int index = NoNode;
    try {
        index = AcquireNode();
        mNodeMap.emplace(info.key, index);
    } catch (const std::bad_alloc&) {
        if (index != NoNode) {
            ReleaseNode(index);
        }
        return false;
    }
    Node& node = mNodes[static_cast<size_t>(index)];
    Node& sentinel = mNodes[Sentinel];
    node.object = obj;
    node.prev = Sentinel;
    node.next = sentinel.next;
    mNodes[static_cast<size_t>(sentinel.next)].prev = index;
    sentinel.next = index;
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
    ReleaseNode(index);
}

void CacheManager::CacheUnusedList::CheckCapacity()
{
    while (mCount > 0 && (mCount > mCountLimit || mUsedMemory > mMemoryLimit)) {
        const int oldest = mNodes[Sentinel].prev;
        ICacheObject* object = mNodes[static_cast<size_t>(oldest)].object;
        Unlink(oldest);
        mManager->DeleteCacheObject(object);
    }
}

ICacheObject* CacheManager::CacheUnusedList::FindObject(const CacheKey& key)
{
    if (mCountLimit == 0) {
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
    if (mNodes.empty()) {
        return;
    }
    // Oldest first. Unlinking before deleting keeps the ring whole even if
    // a destructor releases other objects of this cache.
    while (mCount > 0) {
        const int oldest = mNodes[Sentinel].prev;
        ICacheObject* object = mNodes[static_cast<size_t>(oldest)].object;
        Unlink(oldest);
        mManager->DeleteCacheObject(object);
    }
    mNodeMap.clear();
    // Every node is free now; only the sentinel is kept.
    mNodes.resize(1);
    mNodes[Sentinel].prev = Sentinel;
    mNodes[Sentinel].next = Sentinel;
    mFreeNodes = NoNode;
    mUsedMemory = 0;
}

}  // namespace zv
