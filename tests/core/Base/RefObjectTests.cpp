/*
 * Checks the intrusive reference count, the strong holder RefPtr and the weak holder WeakRefPtr on
 * objects whose destruction can be observed. A new object starts with one reference, which a
 * holder either adopts or adds to; the release that reaches zero deletes the object. Weak holders
 * share one record per object, which outlives the object and then reports no owner. Two tests
 * bring in threads, one for the count and one for locking an object that is being destroyed.
 */
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/WeakRefPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Counts live instances so that tests can see exactly when deletion happens.
class Probe : public zv::tr::ReflectionObject
{
public:
    explicit Probe(int* live) : mLive(live) { ++*mLive; }
    ~Probe() override { --*mLive; }

private:
    // Points to a counter in the test body, which must outlive the probe because the destructor
    // writes to it.
    int* mLive;
};

TEST(RefObject, CountsReferencesAndDeletesAtZero)
{
    int live = 0;
    auto* probe = new Probe(&live);
    EXPECT_EQ(1, probe->GetReferenceCount());
    EXPECT_EQ(2, probe->AddRef());
    EXPECT_EQ(1, probe->Release());
    EXPECT_EQ(1, live);
    EXPECT_EQ(0, probe->Release());
    EXPECT_EQ(0, live);
}

TEST(RefPtr, AdoptsOrAddsTheFirstReference)
{
    int live = 0;
    {
        // false takes over the reference that new already gave, so the count stays 1; true in the
        // next holder adds one. Adopting twice would release twice.
        zv::RefPtr<Probe> adopted(new Probe(&live), false);
        EXPECT_EQ(1, adopted->GetReferenceCount());
        zv::RefPtr<Probe> shared(adopted.Get(), true);
        EXPECT_EQ(2, adopted->GetReferenceCount());
        zv::RefPtr<zv::tr::ReflectionObject> base = adopted;  // derived to base
        EXPECT_EQ(3, adopted->GetReferenceCount());
        EXPECT_TRUE(base == adopted);
    }
    EXPECT_EQ(0, live);
}

TEST(RefPtr, SelfAssignmentKeepsTheObject)
{
    int live = 0;
    zv::RefPtr<Probe> holder = zv::NewObject<Probe>(&live);
    // Assigns the raw pointer the holder already has. The new reference must be taken before the
    // old one is dropped, or the only reference would go and the object with it.
    holder = holder.Get();
    const zv::RefPtr<Probe>& same = holder;
    holder = same;
    EXPECT_EQ(1, holder->GetReferenceCount());
    EXPECT_EQ(1, live);
}

TEST(RefPtr, AttachAndSafeRelease)
{
    int live = 0;
    zv::RefPtr<Probe> holder = zv::NewObject<Probe>(&live);
    auto* second = new Probe(&live);
    holder.Attach(second, false);  // the first object loses its only reference
    // Two probes were made and one is left, so Attach has released the old object and not just
    // overwritten the pointer.
    EXPECT_EQ(1, live);
    EXPECT_EQ(second, holder.Get());
    holder.SafeRelease();
    EXPECT_TRUE(holder == nullptr);
    EXPECT_EQ(0, live);
}

#if !defined(NDEBUG) && !defined(_WIN32)
// The expected text comes from an assertion, so this is built only where NDEBUG is not defined.
TEST(RefPtrDeathTest, MemberAccessOnEmptyHolderAsserts)
{
    zv::RefPtr<Probe> empty;
    EXPECT_DEATH(empty->GetReferenceCount(), "mPtr != 0");
}
#endif

TEST(RefObject, ConcurrentAddRefAndReleaseBalance)
{
    int live = 0;
    auto* probe = new Probe(&live);
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([probe] {
            // Each round adds before it releases, and the test keeps its own reference, so the
            // count never drops below 1 and no thread can delete the probe. A lost update would
            // show as a final count other than 1.
            for (int i = 0; i < kRounds; ++i) {
                probe->AddRef();
                probe->Release();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(1, probe->GetReferenceCount());
    EXPECT_EQ(0, probe->Release());
    EXPECT_EQ(0, live);
}

TEST(WeakRefPtr, RecordIsSharedAndOnlyMadeOnRequest)
{
    int live = 0;
    zv::RefPtr<Probe> holder = zv::NewObject<Probe>(&live);
    zv::tr::WeakRefInfo* first = holder->RequestWeakRefInfo();
    EXPECT_EQ(first, holder->RequestWeakRefInfo());
    EXPECT_EQ(holder.Get(), first->GetOwner());
    // The one count belongs to the object itself. Asking for the record twice has not raised it,
    // so the caller gets a borrowed pointer.
    EXPECT_EQ(1, first->GetCount());
}

TEST(WeakRefPtr, OutlivesItsObjectWithANullOwner)
{
    int live = 0;
    zv::tr::WeakRefPtr<Probe> weak;
    {
        zv::RefPtr<Probe> holder = zv::NewObject<Probe>(&live);
        weak = holder.Get();
        EXPECT_TRUE(weak.IsAlive());
        zv::RefPtr<Probe> strong = weak;
        EXPECT_EQ(holder.Get(), strong.Get());
        // Only holder and strong are counted; the weak holder keeps nothing alive.
        EXPECT_EQ(2, holder->GetReferenceCount());
    }
    EXPECT_EQ(0, live);
    EXPECT_FALSE(weak.IsAlive());
    zv::RefPtr<Probe> gone = weak;
    EXPECT_TRUE(gone == nullptr);
    // The record is freed when the last weak holder goes; ASan reports a leak
    // or a double free otherwise.
}

TEST(WeakRefPtr, CopiesShareTheRecord)
{
    int live = 0;
    zv::RefPtr<Probe> holder = zv::NewObject<Probe>(&live);
    zv::tr::WeakRefPtr<Probe> a(holder.Get());
    zv::tr::WeakRefPtr<Probe> b = a;
    // Three holders of the record: the object, a and b. Assigning b to a replaces a reference by
    // one to the same record, so the count stays 3.
    EXPECT_EQ(3, holder->RequestWeakRefInfo()->GetCount());
    a = b;
    EXPECT_EQ(3, holder->RequestWeakRefInfo()->GetCount());
    holder = nullptr;
    EXPECT_FALSE(a.IsAlive());
    EXPECT_FALSE(b.IsAlive());
}

// Its destructor asks another thread to lock the weak holder while the last
// release is running, the moment when the owner is still recorded.
class DyingProbe : public zv::tr::ReflectionObject
{
public:
    explicit DyingProbe(zv::tr::WeakRefPtr<DyingProbe>* weak) : mWeak(weak) {}
    ~DyingProbe() override
    {
        // The thread uses this object, so it has to be joined before the destructor goes on. The
        // join also makes the plain bool visible to the test. If the last release held a lock that
        // Lock needs, the join would hang.
        std::thread other([this] { mLockedWhileDying = mWeak->Lock().Get() != nullptr; });
        other.join();
        *mWeak = nullptr;
    }

    static bool mLockedWhileDying;

private:
    zv::tr::WeakRefPtr<DyingProbe>* mWeak;
};

// Starts as true, so the test passes only if the destructor has run and stored false.
bool DyingProbe::mLockedWhileDying = true;

TEST(WeakRefPtr, GivesNothingOnceTheLastReleaseHasBegun)
{
    zv::tr::WeakRefPtr<DyingProbe> weak;
    {
        zv::RefPtr<DyingProbe> holder = zv::NewObject<DyingProbe>(&weak);
        weak = holder.Get();
        // The temporary from Lock is gone at the end of this statement, which is why the count is
        // 1 again on the next one.
        EXPECT_TRUE(weak.Lock().Get() == holder.Get());
        EXPECT_EQ(1, holder->GetReferenceCount());
    }
    EXPECT_FALSE(DyingProbe::mLockedWhileDying);
}

TEST(ReflectionObject, BindingHandleSlotIsOnlyCarried)
{
    int live = 0;
    zv::RefPtr<Probe> holder = zv::NewObject<Probe>(&live);
    EXPECT_EQ(nullptr, holder->GetBindingHandle());
    int handle = 7;
    holder->SetBindingHandle(&handle);
    EXPECT_EQ(&handle, holder->GetBindingHandle());
    holder = nullptr;
    // The slot holds a bare pointer: destroying the object neither frees nor changes what it
    // points to.
    EXPECT_EQ(7, handle);
}

}  // namespace
