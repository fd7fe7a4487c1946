#include "AllocationLoop.h"

#include "Base/CacheManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Parking runs inside an object's last Release, where no failure can be
// reported: with the first, the second, ... allocation failing, every
// object is parked or deleted, the list keeps its bound, a finalised cache
// holds nothing, and every block comes back.

namespace {

class Probe : public zv::CacheableRefObject<zv::RefObject>
{
public:
    explicit Probe(int* live) : mLive(live) { ++*mLive; }
    ~Probe() override { --*mLive; }

private:
    int* mLive;
};

// Parked objects hold their manager, so its owner finalises it on every
// way out, as the audio manager does at shut-down.
class FinalizedCache
{
public:
    explicit FinalizedCache(int count) : mManager(zv::NewObject<zv::CacheManager>(count, 0)) {}
    ~FinalizedCache() { mManager->Finalize(); }
    FinalizedCache(const FinalizedCache&) = delete;
    FinalizedCache& operator=(const FinalizedCache&) = delete;

    zv::CacheManager* operator->() const { return mManager.Get(); }

private:
    zv::RefPtr<zv::CacheManager> mManager;
};

void Exercise(int count, std::string& digest)
{
    int live = 0;
    {
        FinalizedCache manager(count);
        for (uint64_t id = 1; id <= 6; ++id) {
            auto* probe = new Probe(&live);
            // A registration that fails leaves the object unregistered; its
            // release then deletes it.
            try {
                manager->RegisterCacheObject(zv::CacheKey(id), probe);
            } catch (...) {
                probe->Release();
                throw;
            }
            probe->Release();
            if (manager->GetUnusedCount() > count) {
                digest += "bound broken; ";
            }
        }
        if (zv::ICacheObject* found = manager->FindObjectAddRef(zv::CacheKey(uint64_t{5}))) {
            found->Release();
        }
    }
    digest += live == 0 ? "all deleted" : "objects left";
}

class CacheAllocationTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CacheAllocationTest, ParkingWithEachAllocationFailing)
{
    const int count = GetParam();
    zvtest::RunResult clean;
    zvtest::ExpectEachFailingRun(
        [count](long failAt) {
            return zvtest::RunFailingAt(failAt, [count](std::string& digest) { Exercise(count, digest); });
        },
        [] {}, clean);
    EXPECT_EQ("all deleted", clean.digest);
}

INSTANTIATE_TEST_SUITE_P(Counts, CacheAllocationTest, ::testing::Values(4, INT_MAX));

}  // namespace
