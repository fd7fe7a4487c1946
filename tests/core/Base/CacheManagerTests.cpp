/*
 * Exercises a cache that finds objects by key and parks them, at their last release, in a list of
 * unused objects instead of deleting them. An object is registered while its creator holds a
 * reference, a lookup adds another, and a lookup of a parked object takes it back out of the list.
 * The list is bounded by a count and by the sum of the objects' memory sizes, and the oldest
 * parked objects go first. The fixture counts live instances, so each test can tell parking from
 * deletion. The remaining tests cover the order and equality of keys, and threads that use one
 * manager together.
 */
#include "Base/CacheManager.h"

#include "IO/PathName.h"
#include "IOTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace {

// Counts live instances, so that the tests see exactly which objects the
// cache deleted.
class Probe : public zv::CacheableRefObject<zv::RefObject>
{
public:
    Probe(std::atomic<int>* live, int id, uint32_t memorySize = 0) : mLive(live), mId(id)
    {
        ++*mLive;
        // The size has to be in place before registration and parking, because the memory bound is
        // worked out from it.
        GetCacheObjectInfo().memorySize = memorySize;
    }
    ~Probe() override { --*mLive; }

    int GetId() const { return mId; }

private:
    // Points at the fixture's counter, which must outlive the object. It is atomic because the
    // threaded test creates and deletes probes on several threads.
    std::atomic<int>* mLive;
    int mId;
};

class CacheManagerTest : public ::testing::Test
{
protected:
    // Tests that pass 0 as memory use objects of size 0, so for them only the count matters.
    void Make(int count, uint64_t memory) { mManager = zv::NewObject<zv::CacheManager>(count, memory); }

    // A new object registered under the number key id; the test holds its
    // first reference.
    Probe* Register(int id, uint32_t memorySize = 0)
    {
        auto* probe = new Probe(&mLive, id, memorySize);
        mManager->RegisterCacheObject(zv::CacheKey(static_cast<uint64_t>(id)), probe);
        return probe;
    }
    Probe* Find(int id)
    {
        // A hit carries a new reference that the caller must release; a miss gives null. The cast
        // holds because the tests that use this helper register only probes.
        return static_cast<Probe*>(mManager->FindObjectAddRef(zv::CacheKey(static_cast<uint64_t>(id))));
    }
    void TearDown() override
    {
        if (!mManager.IsNull()) {
            // Parked objects hold references to the manager, so dropping the pointer alone would
            // leave both alive. Finalize deletes them first, and the count below then shows
            // whether a test forgot a release. Tests that let go of the manager themselves leave a
            // null pointer here.
            mManager->Finalize();
        }
        mManager = nullptr;
        EXPECT_EQ(0, mLive.load());
    }

    std::atomic<int> mLive{0};
    zv::RefPtr<zv::CacheManager> mManager;
};

TEST_F(CacheManagerTest, WithoutRoomEveryObjectIsDeletedAtItsLastRelease)
{
    Make(0, 0);
    Probe* a = Register(1);
    Probe* found = Find(1);
    EXPECT_EQ(a, found);
    EXPECT_EQ(2, a->GetReferenceCount());
    // This takes the count from 2 to 1, and the next release takes it to 0. With no room in the
    // list, that one deletes the object.
    found->Release();
    a->Release();
    EXPECT_EQ(0, mLive.load());
    EXPECT_EQ(nullptr, Find(1));
}

TEST_F(CacheManagerTest, EvictsTheOldestBeyondTheCount)
{
    Make(2, 0);
    Probe* a = Register(1);
    Probe* b = Register(2);
    Probe* c = Register(3);
    // Age runs from the moment of parking, not of registration. Parking 1, 2 and then 3 with room
    // for two pushes out 1.
    a->Release();
    b->Release();
    EXPECT_EQ(3, mLive.load());
    c->Release();
    EXPECT_EQ(2, mLive.load());
    EXPECT_EQ(2, mManager->GetUnusedCount());
    EXPECT_EQ(nullptr, Find(1));
    Probe* revived = Find(2);
    ASSERT_EQ(b, revived);
    // The parked object had a count of 0, so the lookup leaves exactly one reference, and the list
    // shrinks by one.
    EXPECT_EQ(1, revived->GetReferenceCount());
    EXPECT_EQ(1, mManager->GetUnusedCount());
    revived->Release();
}


// Counts a caller may configure, up to the int edge: the list takes memory
// only for what it parks, parks and revives as with any count, and clears
// and goes without touching nodes it never made.
TEST_F(CacheManagerTest, AnyCountUpToTheIntEdgeParksWhatItHolds)
{
    for (const int count : {1000, 50000000, INT_MAX - 1, INT_MAX}) {
        SCOPED_TRACE(count);
        Make(count, 0);
        for (int id = 1; id <= 3; ++id) {
            Register(id)->Release();
        }
        EXPECT_EQ(3, mLive.load());
        EXPECT_EQ(3, mManager->GetUnusedCount());
        Probe* revived = Find(2);
        ASSERT_NE(nullptr, revived);
        revived->Release();
        mManager->ClearCache();
        EXPECT_EQ(0, mLive.load());
        Register(4)->Release();
        EXPECT_EQ(1, mManager->GetUnusedCount()) << "parks again after a clear";
        // Object 4 is still parked and holds the manager, so each round finalizes before it lets
        // go; otherwise the next round would start with the old manager still alive.
        mManager->Finalize();
        mManager = nullptr;
        EXPECT_EQ(0, mLive.load());
    }
}
TEST_F(CacheManagerTest, AReleasedRevivalIsParkedAsTheNewest)
{
    Make(2, 0);
    Register(1)->Release();
    Register(2)->Release();
    // The list goes from 1, 2 to 2, 1, so parking 3 evicts 2.
    Find(1)->Release();  // 1 is now newer than 2
    Register(3)->Release();
    EXPECT_EQ(nullptr, Find(2));
    Probe* one = Find(1);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(1, one->GetId());
    one->Release();
}

TEST_F(CacheManagerTest, ASecondObjectUnderALiveKeyLeavesTheFirstLive)
{
    Make(4, 0);
    Probe* first = Register(7);
    // The key stays with the first object as long as that one is live. The second works as an
    // ordinary counted object but can't be found.
    Probe* second = Register(7);
    EXPECT_EQ(2, mLive.load());
    Probe* found = Find(7);
    EXPECT_EQ(first, found);
    found->Release();

    // Parking the second would put an object in the list that no lookup reaches, so it is deleted
    // at once.
    second->Release();
    EXPECT_EQ(1, mLive.load());
    EXPECT_EQ(0, mManager->GetUnusedCount());
    found = Find(7);
    EXPECT_EQ(first, found);
    found->Release();
    first->Release();
    EXPECT_EQ(1, mManager->GetUnusedCount());
}

TEST_F(CacheManagerTest, ANewObjectUnderAParkedKeyReplacesTheParkedOne)
{
    Make(4, 0);
    Register(5)->Release();
    // Unlike a live object, a parked one gives up its key. By the time the replacement is parked
    // too, only one instance is left.
    Probe* replacement = Register(5);
    replacement->Release();
    EXPECT_EQ(1, mLive.load());
    Probe* found = Find(5);
    EXPECT_EQ(replacement, found);
    found->Release();
}

TEST_F(CacheManagerTest, MemoryBoundEvictsAndRefuses)
{
    Make(10, 100);
    Register(1, 60)->Release();
    EXPECT_EQ(1, mLive.load());
    EXPECT_EQ(60u, mManager->GetUnusedMemory());
    // 60 + 60 would exceed 100, so the older object is evicted and 60 remains.
    Register(2, 60)->Release();
    EXPECT_EQ(1, mLive.load());
    EXPECT_EQ(nullptr, Find(1));
    // 120 can never fit, so the object is deleted at its release. Object 2 is not evicted in a
    // vain attempt to make room.
    Register(3, 120)->Release();
    EXPECT_EQ(1, mLive.load());
    EXPECT_EQ(60u, mManager->GetUnusedMemory());

    // Reviving takes the object's size back, so alternating parking and
    // reviving one object never evicts another.
    Probe* keep = Register(4, 40);
    // 60 + 40 is exactly 100, which still fits.
    keep->Release();
    for (int i = 0; i < 5; ++i) {
        Probe* two = Find(2);
        ASSERT_NE(nullptr, two);
        EXPECT_EQ(40u, mManager->GetUnusedMemory());
        two->Release();
        EXPECT_EQ(100u, mManager->GetUnusedMemory());
    }
    Probe* four = Find(4);
    ASSERT_EQ(keep, four);
    four->Release();
}

TEST_F(CacheManagerTest, FinalizedManagerFindsNothingAndDeletesAtOnce)
{
    Make(4, 0);
    Register(1)->Release();
    Probe* live = Register(2);
    mManager->ClearCache();
    EXPECT_EQ(1, mLive.load());
    mManager->Finalize();
    // Object 2 is still alive at this point, but a finalized manager no longer finds it.
    EXPECT_EQ(nullptr, Find(2));
    live->Release();
    EXPECT_EQ(0, mLive.load());
    Probe* late = new Probe(&mLive, 3);
    // Registering after Finalize is accepted but has no lasting effect: the last release deletes
    // the object.
    mManager->RegisterCacheObject(zv::CacheKey(uint64_t(3)), late);
    late->Release();
    EXPECT_EQ(0, mLive.load());
}

TEST_F(CacheManagerTest, ParkedObjectsKeepTheManagerUntilFinalize)
{
    Make(4, 0);
    Register(1)->Release();
    zv::CacheManager* manager = mManager.Get();
    // Takes a reference by hand so that the raw pointer stays valid when the smart pointer lets
    // go.
    manager->AddRef();
    mManager = nullptr;
    EXPECT_EQ(1, mLive.load());
    // The parked object holds the manager's last reference but one.
    EXPECT_EQ(1, manager->Release());
    // Finalize deletes the parked object, which gives back its reference to the manager. Without
    // this extra one the manager would be destroyed in the middle of its own call.
    manager->AddRef();
    manager->Finalize();
    EXPECT_EQ(0, mLive.load());
    manager->Release();
}

// A cacheable class that drops its count outside the manager's lock and
// only then hands itself to AddToUnusedList, as the interface allows; the
// test runs a lookup in between.
class SplitReleaseObject : public zv::ICacheObject
{
public:
    explicit SplitReleaseObject(std::atomic<int>* live) : mLive(live) { ++*mLive; }
    ~SplitReleaseObject() override { --*mLive; }
    zv::CacheObjectInfo& GetCacheObjectInfo() override { return mInfo; }
    int32_t AddRef() override { return ++mCount; }
    int32_t Release() override
    {
        // The count is kept in a local because AddToUnusedList may delete this object, after which
        // no member can be read.
        const int32_t count = DropCount();
        if (count == 0) {
            mInfo.manager->AddToUnusedList(this);
        }
        return count;
    }
    int32_t GetReferenceCount() const override { return mCount; }
    // Lets a test stop between reaching zero and parking, the gap in which another thread could
    // look the object up.
    int32_t DropCount() { return --mCount; }

private:
    std::atomic<int>* mLive;
    std::atomic<int32_t> mCount{1};
    zv::CacheObjectInfo mInfo;
};

TEST_F(CacheManagerTest, ALookupBetweenTheLastReleaseAndParkingKeepsTheObjectLive)
{
    Make(4, 0);
    auto* object = new SplitReleaseObject(&mLive);
    const zv::CacheKey key(uint64_t(9));
    mManager->RegisterCacheObject(key, object);
    ASSERT_EQ(0, object->DropCount());
    // The key still leads to the object although its count is 0, and the lookup raises it to 1.
    zv::ICacheObject* revived = mManager->FindObjectAddRef(key);
    ASSERT_EQ(object, revived);
    // The late call sees the revived count and leaves the object live.
    mManager->AddToUnusedList(object);
    EXPECT_EQ(0, mManager->GetUnusedCount());
    zv::ICacheObject* again = mManager->FindObjectAddRef(key);
    EXPECT_EQ(object, again);
    // The two releases take the count from 2 to 1 and then to 0. Only the second one parks the
    // object.
    again->Release();
    revived->Release();
    EXPECT_EQ(1, mManager->GetUnusedCount());
    EXPECT_EQ(1, mLive.load());
}

TEST(CacheKey, KindsOrderAndNeverMatch)
{
    const zv::CacheKey null;
    const zv::CacheKey number(uint64_t(5));
    const zv::CacheKey text("5");
    const zv::CacheKey path(zv::PathName("C:/5"));
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(zv::CacheKey::Null == null);
    EXPECT_FALSE(null < zv::CacheKey::Null);
    // Listed in ascending order: null, number, text, path. The loops compare all 16 pairs, so each
    // key equals only itself and is less than just those after it, whatever the values are.
    const zv::CacheKey* ordered[] = {&null, &number, &text, &path};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(i == j, *ordered[i] == *ordered[j]) << i << " " << j;
            EXPECT_EQ(i < j, *ordered[i] < *ordered[j]) << i << " " << j;
        }
    }
    // Numbers compare as unsigned; read as signed, the largest value would be -1 and sort before
    // 2.
    EXPECT_TRUE(zv::CacheKey(uint64_t(2)) < zv::CacheKey(UINT64_MAX));
    // 'B' is 66 and 'a' is 97, so text compares by character code, with case.
    EXPECT_TRUE(zv::CacheKey("B") < zv::CacheKey("a"));
    EXPECT_NE(zv::CacheKey("a"), zv::CacheKey("A"));
    // Path keys ignore case and the kind of slash, and "x/.." drops out before they are compared.
    EXPECT_EQ(zv::CacheKey(zv::PathName("C:/Data/x/../Tex.png")), zv::CacheKey(zv::PathName("c:\\data\\TEX.PNG")));
}

TEST(CacheKey, PathKeysAreCanonicalisedWhenBuilt)
{
    zvtest::TempDirectory first;
    zvtest::TempDirectory second;
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(first.Path());
    const zv::CacheKey built(zv::PathName("tex/a.png"));
    std::filesystem::current_path(second.Path());
    const zv::CacheKey later(zv::PathName("tex/a.png"));
    std::filesystem::current_path(previous);

    // The key keeps the file it named, whatever the current directory is
    // when it is compared.
    EXPECT_NE(built, later);
    EXPECT_EQ(built, zv::CacheKey(zv::PathName(zv::PathName(first.Path().c_str()), "tex/a.png")));
    EXPECT_TRUE(built.GetPath().IsAbsolute());
}

// Threads look objects up, create and register them on a miss, and release
// them, while another thread keeps clearing the cache. Run under the
// address sanitizer, any object deleted while still reachable shows up.
TEST_F(CacheManagerTest, ConcurrentLookupsReleasesAndClears)
{
    // With 24 keys and room for 8, eviction goes on throughout the run.
    Make(8, 0);
    constexpr int ThreadCount = 8;
    constexpr int Iterations = 4000;
    constexpr int KeyCount = 24;
    std::atomic<bool> wrongObject{false};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has a fixed seed, 7920 for thread 1, so the keys it picks repeat from
            // run to run and only the interleaving differs.
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
            std::uniform_int_distribution<int> pick(0, KeyCount - 1);
            for (int i = 0; i < Iterations; ++i) {
                const int id = pick(random);
                Probe* probe = Find(id);
                if (probe == nullptr) {
                    // Two threads can miss the same key and both register it. The one that comes
                    // second to a live object keeps a usable object that lookups don't return.
                    probe = Register(id);
                }
                if (probe->GetId() != id) {
                    wrongObject = true;
                }
                if ((i & 3) == 0) {
                    Probe* again = Find(id);
                    // Null is possible even while probe is held: probe may be such a second
                    // object, and the one that had the key may be gone.
                    if (again != nullptr) {
                        again->Release();
                    }
                }
                probe->Release();
            }
        });
    }
    std::thread clearer([&] {
        while (!stop) {
            mManager->ClearCache();
            std::this_thread::yield();
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Set only after the workers have finished, so that clearing overlaps their whole run.
    stop = true;
    clearer.join();
    EXPECT_FALSE(wrongObject.load());
    EXPECT_LE(mManager->GetUnusedCount(), 8);
    // No thread holds a reference any more, so an instance that is alive but not parked would be a
    // leak.
    EXPECT_EQ(mManager->GetUnusedCount(), mLive.load());
}

}  // namespace
