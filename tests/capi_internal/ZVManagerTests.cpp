/*
 * Tests the handle table between C callers and reference-counted engine objects, and the guard
 * that turns exceptions into result codes. The fixture marks the manager as initialised, registers
 * Probe objects that count themselves in its live member, and at the end releases everything and
 * expects that count to be zero. The manager is one instance for the whole process, so handle
 * numbers run on from test to test and are compared with the first one a test receives. The guard
 * tests throw through Guarded and read the last error from the same manager.
 */
#include "ZarvecC/ZVError.h"
#include "ZarvecC/ZVObject.h"
#include "ExportGuard.h"
#include "ZVManager.h"

#include "Base/Exception.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zv::capi::ObjectEntry;
using zv::capi::ZVManager;

// Counts its living instances through the pointer it is given, which shows a test when the last
// reference is gone. The counter must outlive the object; the fixture ensures this by releasing
// all objects in TearDown, before its members are destroyed.
class Probe : public zv::tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    explicit Probe(int* live) : mLive(live) { ++*mLive; }
    ~Probe() override { --*mLive; }

private:
    int* mLive;
};
ZV_REFLECTION_TYPE_INFO_IMPLEMENT(zv::tr::TypeInfo, Probe, zv::tr::ReflectionObject);

// A value set for a base class is not seen through a derived object.
class DerivedProbe : public Probe
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    using Probe::Probe;
};
ZV_REFLECTION_TYPE_INFO_IMPLEMENT(zv::tr::TypeInfo, DerivedProbe, Probe);

class ZVManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { manager.SetInitialized(true); }
    void TearDown() override
    {
        // Objects go while the manager still counts as initialised, because ReleaseObject has no
        // effect without that flag.
        manager.ReleaseAllObjects();
        manager.SetInitialized(false);
        EXPECT_EQ(0, live);
    }

    // Registers a new object the way the creation exports do: the table
    // keeps the one engine reference.
    ZVHandle Register()
    {
        return manager.AddObjectEntry(new Probe(&live));
    }

    ZVManager& manager = ZVManager::GetInstance();
    int live = 0;
};

TEST_F(ZVManagerTest, HandlesAreIssuedInOrderAndNeverZeroOrReused)
{
    const ZVHandle first = Register();
    EXPECT_GT(first, 0);
    EXPECT_EQ(first + 1, Register());
    const ZVHandle third = Register();
    EXPECT_EQ(first + 2, third);

    // The slot of the newest handle is emptied, yet the next number is third + 1 and not third
    // again, so a stale handle cannot name a newer object.
    ZVManager::GetInstance().ReleaseObject(third);
    const ZVHandle next = Register();
    EXPECT_NE(third, next);
    EXPECT_EQ(third + 1, next);
}

TEST_F(ZVManagerTest, ANewHandleStartsWithoutUserData)
{
    const ZVHandle first = Register();
    // The next slot, before it is issued, is empty and keeps nothing.
    EXPECT_EQ(nullptr, manager.GetObjectEntry(first + 1));
    // Nothing may stick to a number not yet issued, or the object that receives it next would
    // start with this 77.
    ZVObject_SetUserData(first + 1, 77);
    EXPECT_EQ(0, ZVObject_GetUserData(first + 1));
    const ZVHandle second = Register();
    ASSERT_EQ(first + 1, second);
    EXPECT_EQ(0, manager.GetObjectEntry(second)->UserData);
    manager.GetObjectEntry(second)->UserData = 5;
    EXPECT_EQ(second, manager.AddObjectEntry(manager.GetObjectEntry(second)->Object));
    EXPECT_EQ(5, manager.GetObjectEntry(second)->UserData) << "registering again keeps the caller's value";
}

TEST_F(ZVManagerTest, TableGrowsPastItsFirstSlotsWithStableAddresses)
{
    const ZVHandle first = Register();
    // The address is taken before the table grows and compared afterwards: growth must not move
    // the entries that exist.
    ObjectEntry* firstEntry = manager.GetObjectEntry(first);
    ZVHandle last = first;
    while (last < ZVManager::InitialSlotCount + 8) {
        last = Register();
    }
    EXPECT_EQ(firstEntry, manager.GetObjectEntry(first));
    EXPECT_EQ(last, manager.GetObjectEntry(last)->Index);
    EXPECT_NE(nullptr, manager.GetObjectEntry(last)->Object);
}

TEST_F(ZVManagerTest, RegisteringTwiceKeepsTheHandleAndItsCount)
{
    auto* probe = new Probe(&live);
    const ZVHandle handle = manager.AddObjectEntry(probe);
    manager.AddRefObject(handle);
    EXPECT_EQ(handle, manager.AddObjectEntry(probe));
    // One from the registration and one from AddRefObject; the second registration adds nothing.
    EXPECT_EQ(2, manager.GetObjectEntry(handle)->RefCount);
    EXPECT_EQ(0, manager.AddObjectEntry(nullptr));
}

TEST_F(ZVManagerTest, CountReachingZeroReleasesTheObjectAndItsBindingSlot)
{
    auto* probe = new Probe(&live);
    probe->AddRef();  // the engine keeps it, as a texture on a sprite would be
    // The table takes over the reference that new gave; the one added above is separate. The
    // caller's count then goes 1, 2, 1, 0, and at 0 the table drops only its own reference, so the
    // probe lives on.
    const ZVHandle handle = manager.AddObjectEntry(probe);
    manager.AddRefObject(handle);
    manager.ReleaseObject(handle);
    EXPECT_EQ(1, manager.GetObjectEntry(handle)->RefCount);
    manager.ReleaseObject(handle);
    EXPECT_EQ(nullptr, manager.GetObjectEntry(handle)) << "the slot is emptied";
    EXPECT_EQ(nullptr, manager.FindObject(handle));
    // The object's link to its handle is cleared with the slot. Were it left, registering the
    // object again would find the dead handle.
    EXPECT_EQ(nullptr, probe->GetBindingHandle());
    EXPECT_EQ(1, live);
    int count = -1;
    // A released handle was issued once, so asking for its count succeeds with 0, unlike a number
    // never issued, which is out of range.
    EXPECT_EQ(ZV_OK, ZVObject_GetRefCount(handle, &count));
    EXPECT_EQ(0, count);

    manager.ReleaseObject(handle);  // no further effect
    manager.AddRefObject(handle);
    EXPECT_EQ(ZV_OK, ZVObject_GetRefCount(handle, &count));
    EXPECT_EQ(0, count);

    // Handed out again, the surviving object gets a live handle.
    const ZVHandle again = manager.AddObjectEntry(probe);
    EXPECT_NE(handle, again);
    // The table now owns the extra reference taken at the start, so TearDown frees the probe.
    EXPECT_EQ(probe, manager.FindObject(again));
}

// A game issuing handles all the time holds a few at once: the table's
// memory follows what is held, not every handle ever issued, while the
// numbering goes on and never comes back.
TEST_F(ZVManagerTest, ReleasedSlotsGiveBackTheirMemory)
{
    const ZVHandle kept = Register();
    const size_t before = manager.GetLiveSlotCount();
    ZVHandle last = kept;
    for (int i = 0; i < 100000; ++i) {
        // Each round issues one handle and releases it: the numbers climb by 100000 while the
        // count of live slots ends where it began.
        const ZVHandle handle = Register();
        ASSERT_EQ(last + 1, handle);
        last = handle;
        manager.ReleaseObject(handle);
    }
    EXPECT_EQ(before, manager.GetLiveSlotCount());
    EXPECT_NE(nullptr, manager.FindObject(kept));
    EXPECT_EQ(nullptr, manager.GetObjectEntry(last)) << "a released handle stays in the table, empty";
    EXPECT_THROW(manager.GetObjectEntry(last + 1), zv::OutOfRangeException) << "one never issued is outside it";
}

// At the end of the numbering no handle is issued again rather than one
// that a caller may still hold.
TEST_F(ZVManagerTest, TheNumberingEndsInsteadOfWrapping)
{
    const ZVHandle early = Register();
    // Moves the counter close to its end and keeps the old position. INT_MAX - 2 and INT_MAX - 1
    // are still issued, and the third registration throws; INT_MAX itself is not given out.
    const ZVHandle resume = manager.ExchangeNextHandleForTesting(INT_MAX - 2);
    const ZVHandle nearEnd = Register();
    EXPECT_EQ(INT_MAX - 2, nearEnd);
    const ZVHandle lastIssued = Register();
    EXPECT_EQ(INT_MAX - 1, lastIssued);
    auto* probe = new Probe(&live);
    EXPECT_THROW(manager.AddObjectEntry(probe), zv::OverflowException);
    EXPECT_EQ(nullptr, probe->GetBindingHandle());
    // The failed registration took no reference, so the test still owns the probe and has to free
    // it.
    probe->Release();
    EXPECT_NE(nullptr, manager.FindObject(early));
    EXPECT_NE(nullptr, manager.FindObject(lastIssued));
    // The rest of the program goes on with ordinary handles.
    manager.ReleaseObject(nearEnd);
    manager.ReleaseObject(lastIssued);
    // The counter is shared by the whole process; left at its end, it would make every later
    // registration throw.
    manager.ExchangeNextHandleForTesting(resume);
}

// The caller's count of a handle stops at INT_MAX: past it a release would
// free an object the caller still holds.
TEST_F(ZVManagerTest, TheCountOfAHandleStopsAtItsLimit)
{
    const ZVHandle handle = Register();
    // The internal object is the table entry itself, so the count can be set close to its limit
    // directly instead of by some two thousand million calls.
    auto* entry = static_cast<ObjectEntry*>(ZVObject_GetInternalObject(handle));
    ASSERT_NE(nullptr, entry);
    entry->RefCount = INT_MAX - 1;
    EXPECT_EQ(ZV_OK, ZVObject_AddRef(handle));
    // The first AddRef went from INT_MAX - 1 to INT_MAX; this one is refused and leaves the count
    // as it is.
    EXPECT_EQ(ZV_ERR_OUT_OF_RANGE, ZVObject_AddRef(handle));
    EXPECT_EQ(ZV_ERR_OUT_OF_RANGE, ZVError_GetLastErrorCode());
    const char* message = nullptr;
    ZVError_GetLastErrorMessage(&message);
    ASSERT_NE(nullptr, message);
    EXPECT_NE(nullptr, std::strstr(message, "limit")) << message;
    int count = 0;
    EXPECT_EQ(ZV_OK, ZVObject_GetRefCount(handle, &count));
    EXPECT_EQ(INT_MAX, count);
    // The count is INT_MAX - 1 after this, and TearDown still expects no live probe, so
    // ReleaseAllObjects has to free an object whatever its count.
    EXPECT_EQ(ZV_OK, ZVObject_Release(handle));
    EXPECT_NE(nullptr, manager.FindObject(handle)) << "still held";
    EXPECT_EQ(1, live);
}

TEST_F(ZVManagerTest, ReleaseBeforeInitialisationDoesNothing)
{
    const ZVHandle handle = Register();
    manager.SetInitialized(false);
    manager.ReleaseObject(handle);
    EXPECT_EQ(1, manager.GetObjectEntry(handle)->RefCount);
    // Set again so that TearDown works on an initialised manager.
    manager.SetInitialized(true);
}

TEST_F(ZVManagerTest, HandlesOutsideTheTableAreOutOfRange)
{
    EXPECT_THROW(manager.GetObjectEntry(-1), zv::OutOfRangeException);
    EXPECT_THROW(manager.GetObjectEntry(1 << 30), zv::OutOfRangeException);
    // FindObject answers null for a handle that cannot name an object, where GetObjectEntry throws
    // for one outside the table.
    EXPECT_EQ(nullptr, manager.FindObject(0));
    EXPECT_EQ(nullptr, manager.FindObject(-4));
}

TEST_F(ZVManagerTest, BindingDataComesFromTheObjectsOwnClass)
{
    int baseMarker = 0;
    int ownMarker = 0;
    Probe::GetClassTypeInfo()->SetBindingTypeInfo(&baseMarker);
    DerivedProbe::GetClassTypeInfo()->SetBindingTypeInfo(&ownMarker);
    const ZVHandle handle = manager.AddObjectEntry(new DerivedProbe(&live));
    EXPECT_EQ(&ownMarker, ZVObject_GetBindingTypeData(handle));
    EXPECT_EQ(nullptr, ZVObject_GetBindingTypeData(0));
    EXPECT_EQ(nullptr, ZVObject_GetBindingTypeData(1 << 29));
    // Type infos belong to the classes and outlast this test, while the markers are locals; the
    // pointers must not stay behind.
    Probe::GetClassTypeInfo()->SetBindingTypeInfo(nullptr);
    DerivedProbe::GetClassTypeInfo()->SetBindingTypeInfo(nullptr);
}

// Wraps the throw of a default-made T in a callable, so that one table can hold throws of many
// types.
template<typename T>
std::function<void()> Raise()
{
    return [] { ZV_THROW(T()); };
}

TEST(ExportGuard, MapsEveryFailureToItsCodeAndKeepsItsMessage)
{
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        ZVResult code;
    };
    const std::vector<Case> cases = {
        {"Verify", Raise<zv::VerifyException>(), ZV_ERR_VERIFY},
        {"Argument", Raise<zv::ArgumentException>(), ZV_ERR_ARGUMENT},
        {"InvalidOperation", Raise<zv::InvalidOperationException>(), ZV_ERR_INVALID_OPERATION},
        {"NotImplemented", Raise<zv::NotImplementedException>(), ZV_ERR_NOT_IMPLEMENTED},
        {"OutOfMemory", Raise<zv::OutOfMemoryException>(), ZV_ERR_OUT_OF_MEMORY},
        {"OutOfRange", Raise<zv::OutOfRangeException>(), ZV_ERR_OUT_OF_RANGE},
        {"KeyNotFound", Raise<zv::KeyNotFoundException>(), ZV_ERR_KEY_NOT_FOUND},
        {"Overflow", Raise<zv::OverflowException>(), ZV_ERR_OVERFLOW},
        {"IO", Raise<zv::IOException>(), ZV_ERR_IO},
        {"FileNotFound", Raise<zv::FileNotFoundException>(), ZV_ERR_FILE_NOT_FOUND},
        {"DirectoryNotFound", Raise<zv::DirectoryNotFoundException>(), ZV_ERR_DIRECTORY_NOT_FOUND},
        {"InvalidFormat", Raise<zv::InvalidFormatException>(), ZV_ERR_INVALID_FORMAT},
        {"EndOfStream", Raise<zv::EndOfStreamException>(), ZV_ERR_END_OF_STREAM},
        {"Encoding", Raise<zv::EncodingException>(), ZV_ERR_ENCODING},
        {"Win32", [] { ZV_THROW(zv::Win32Exception(5)); }, ZV_ERR_WIN32},
        {"COM", [] { ZV_THROW(zv::COMException(-2147467259)); }, ZV_ERR_COM},
        {"Runtime", Raise<zv::RuntimeException>(), ZV_ERR_UNKNOWN},
    };
    ZVManager& manager = ZVManager::GetInstance();
    for (const Case& c : cases) {
        std::string expectedMessage;
        // The inner catch notes the message and rethrows the same exception object, so Guarded
        // sees the failure unchanged and the text it keeps can be compared with the original.
        const ZVResult code = zv::capi::Guarded([&]() -> ZVResult {
            try {
                c.raise();
            } catch (const zv::Exception& e) {
                expectedMessage = e.GetMessage();
                throw;
            }
            return ZV_OK;
        });
        EXPECT_EQ(c.code, code) << c.name;
        EXPECT_EQ(c.code, manager.GetLastErrorCode()) << c.name;
        ASSERT_NE(nullptr, manager.GetLastException()) << c.name;
        EXPECT_EQ(expectedMessage, manager.GetLastException()->GetMessage()) << c.name;
        // The kept exception is mapped to a code a second time: a copy cut down to a base class
        // could no longer give the specific one.
        EXPECT_EQ(c.code, ZVManager::ResultCodeOf(*manager.GetLastException())) << c.name << ": class kept";
    }
}

// An exception that cannot be kept: copying it runs out of memory.
class UncopyableFailure : public zv::ArgumentException
{
public:
    UncopyableFailure* Copy() const override { throw std::bad_alloc(); }
};

TEST(ExportGuard, AFailureThatCannotBeKeptStillSetsTheLastCode)
{
    ZVManager& manager = ZVManager::GetInstance();
    // An earlier failure is stored first, so the null below proves that it was cleared and not
    // that nothing was ever kept.
    ASSERT_EQ(ZV_ERR_INVALID_OPERATION,
              zv::capi::Guarded([]() -> ZVResult { ZV_THROW(zv::InvalidOperationException("earlier")); }));

    EXPECT_EQ(ZV_ERR_ARGUMENT, zv::capi::Guarded([]() -> ZVResult { throw UncopyableFailure(); }));
    EXPECT_EQ(ZV_ERR_ARGUMENT, manager.GetLastErrorCode());
    EXPECT_EQ(nullptr, manager.GetLastException()) << "the earlier failure's message must not stand for this one";
}

TEST(ExportGuard, ForeignFailuresNeverEscape)
{
    // These come from outside the engine's own exception classes. bad_alloc has a code of its own,
    // runtime_error becomes the unknown code with its text kept, and even a thrown int is stopped.
    EXPECT_EQ(ZV_ERR_OUT_OF_MEMORY, zv::capi::Guarded([]() -> ZVResult { throw std::bad_alloc(); }));
    EXPECT_EQ(ZV_ERR_UNKNOWN, zv::capi::Guarded([]() -> ZVResult { throw std::runtime_error("boom"); }));
    EXPECT_NE(nullptr, std::strstr(ZVManager::GetInstance().GetLastException()->GetMessage(), "boom"));
    EXPECT_EQ(ZV_ERR_UNKNOWN, zv::capi::Guarded([]() -> ZVResult { throw 42; }));
    // GuardedValue serves calls whose result is no error code: its first argument is what the
    // caller gets when the body throws.
    EXPECT_EQ(7, zv::capi::GuardedValue(7, []() -> int { throw std::logic_error("no"); }));
    EXPECT_EQ(ZV_OK, zv::capi::Guarded([] { return ZV_OK; }));
    EXPECT_EQ(ZV_ERR_UNKNOWN, ZVManager::GetInstance().GetLastErrorCode());  // success keeps the last error
}

}  // namespace
