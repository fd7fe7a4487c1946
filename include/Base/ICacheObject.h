#pragma once

#include "Base/CacheKey.h"
#include "Base/RefPtr.h"

#include <cstdint>

namespace zv {

class CacheManager;

// What a cached object records about its place in the cache.
struct CacheObjectInfo
{
    CacheObjectInfo();
    ~CacheObjectInfo();
    CacheObjectInfo(const CacheObjectInfo&) = delete;
    CacheObjectInfo& operator=(const CacheObjectInfo&) = delete;

    // The manager the object is registered with; null when none.
    RefPtr<CacheManager> manager;
    // Null until registered.
    CacheKey key;
    // Bytes the object charges to the cache's memory bound.
    uint32_t memorySize = 0;
    // Set while the object waits in the manager's unused list.
    bool inUnusedList = false;
};

// An object that the cache can park when its last reference goes and hand
// back alive to a later lookup. Its Release gives an object registered with
// a manager to CacheManager::AddToUnusedList at count 0 instead of deleting
// it; CacheableRefObject implements this for RefObject classes.
class ICacheObject
{
public:
    virtual ~ICacheObject() = default;
    virtual CacheObjectInfo& GetCacheObjectInfo() = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    // Lets the cache look at the count again under its lock before it
    // parks an object.
    virtual int32_t GetReferenceCount() const = 0;
};

}  // namespace zv
