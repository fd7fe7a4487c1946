#pragma once

#include "Base/Assert.h"
#include "Base/Atomic.h"
#include "Base/CacheKey.h"
#include "Base/ICacheObject.h"
#include "Base/RefObject.h"
#include "Threading/Mutex.h"
#include "Threading/MutexScopedLock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zv {

// A keyed cache of loaded objects. The live map holds every registered
// object that has references; when the last reference goes the object is
// parked in a bounded list of the most recently released, from which a
// lookup of its key takes it back alive. Beyond the list's count or memory
// bound the oldest parked objects are deleted. Loading goes: build the key,
// FindObjectAddRef; on a miss create the object and RegisterCacheObject it.
//
// mMutex guards the live map and the unused list; objects may be released
// on any thread. Parked objects are deleted under it when they are evicted;
// an object the list refuses is deleted after the lock is left.
class CacheManager : public RefObject
{
public:
    class CacheUnusedList;

    // countCapacity 0 disables parking; memoryCapacity 0 means no memory
    // bound.
    CacheManager(int countCapacity, uint64_t memoryCapacity);
    ~CacheManager() override;

    // A key that is live already keeps its first object; the second one is
    // deleted at its own last release and never takes the first one's place.
    void RegisterCacheObject(const CacheKey& key, ICacheObject* obj);
    // The object under the key with one reference added for the caller, or
    // null.
    ICacheObject* FindObjectAddRef(const CacheKey& key);
    // Called by a registered object whose count reached 0. Under the lock
    // the count is looked at again: a lookup may have revived the object in
    // the meantime, and then it stays live.
    void AddToUnusedList(ICacheObject* obj);
    void DeleteCacheObject(ICacheObject* obj);
    // Deletes every parked object.
    void ClearCache();
    // After Finalize nothing is registered or found, and released objects
    // are deleted at once. Owners call it at shut-down.
    void Finalize();

    // The lock that the cacheable objects' Release holds while their count
    // falls to 0; it is re-entrant.
    Mutex& GetMutex() { return mMutex; }

    // Number and memory of the parked objects, for diagnostics and tests.
    int GetUnusedCount();
    uint64_t GetUnusedMemory();

    // With the lock held: parks obj when it is still unreferenced and is the
    // live object of its key. Returns the object when it has to be deleted
    // instead (after the lock is left), else null.
    ICacheObject* ParkLocked(ICacheObject* obj);

private:
    void FinalizeInternal();

    std::unique_ptr<CacheUnusedList> mUnusedList;
    std::map<CacheKey, ICacheObject*> mLiveMap;
    Mutex mMutex;
};

// The bounded list of parked objects, newest first, in a ring of nodes.
// Nodes are made as objects are parked and reused once evicted, so a count
// bound costs nothing until the list fills: any count is safe to configure.
// It has no lock of its own: it is used under its manager's.
class CacheManager::CacheUnusedList
{
public:
    explicit CacheUnusedList(CacheManager* manager);
    ~CacheUnusedList();
    CacheUnusedList(const CacheUnusedList&) = delete;
    CacheUnusedList& operator=(const CacheUnusedList&) = delete;

    // A count of 0 or less disables the list.
    void Initialize(int count, uint64_t memoryCapacity);
    // False (the caller deletes the object) for a null object or key, a
    // disabled list, an object listed already or larger than the memory
    // bound, and when no node can be made for it. An older object parked
    // under the same key is deleted.
    bool AddObject(ICacheObject* obj);
    // Takes the object of the key out of the list, or null.
    ICacheObject* FindObject(const CacheKey& key);
    void Clear();

    int GetCount() const { return mCount; }
    uint64_t GetUsedMemory() const { return mUsedMemory; }

private:
    // Index 0 is the ring's sentinel; a free node's next links the free
    // nodes.
    struct Node
    {
        int prev = 0;
        int next = 0;
        ICacheObject* object = nullptr;
    };
    static constexpr int Sentinel = 0;
    static constexpr int NoNode = -1;

    void CheckCapacity();
    void Unlink(int index);
    // A free node, made when none is left; std::bad_alloc leaves the list
    // as it was.
    int AcquireNode();
    void ReleaseNode(int index);

    CacheManager* mManager;
    std::vector<Node> mNodes;
    int mFreeNodes = NoNode;
    int mCountLimit = 0;  // 0: disabled
    int mCount = 0;
    std::map<CacheKey, int> mNodeMap;
    uint64_t mUsedMemory = 0;
    uint64_t mMemoryLimit = UINT64_MAX;
};

// The cacheable-class contract for a RefObject class: the count lives here,
// and a registered object's last release parks it with its manager instead
// of deleting it. The count falls to 0 under the manager's lock, so that a
// concurrent lookup either revives the object before or finds it parked.
template <typename TBase>
class CacheableRefObject : public TBase, public ICacheObject
{
public:
    using TBase::TBase;

    CacheObjectInfo& GetCacheObjectInfo() override { return mCacheObjectInfo; }
    int32_t GetReferenceCount() const override { return mCount.Get(); }
    int32_t AddRef() override { return mCount.Increment(); }
    int32_t Release() override
    {
        // Held for the whole call: deleting this object may drop the
        // manager's last reference.
        const RefPtr<CacheManager> manager = mCacheObjectInfo.manager;
        if (manager.IsNull()) {
            const int32_t count = mCount.Decrement();
            if (count < 1) {
                delete this;
            }
            return count;
        }
        ICacheObject* refused = nullptr;
        int32_t count = 0;
        {
            MutexScopedLock lock(manager->GetMutex());
            count = mCount.Decrement();
            ZV_ASSERT(count >= 0);
            if (count == 0) {
                refused = manager->ParkLocked(this);
            }
        }
        if (refused != nullptr) {
            manager->DeleteCacheObject(refused);
        }
        return count;
    }

private:
    Atomic mCount{1};
    CacheObjectInfo mCacheObjectInfo;
};

}  // namespace zv
