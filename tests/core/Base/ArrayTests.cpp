/*
 * Checks the copy-on-write Array and the key-ordered SortedArray. Copies of an Array share one
 * counted core until one of them writes, while empty arrays share a core that is not counted at
 * all. The tests watch the sharing through SharesCoreWith and GetCoreReferenceCount, and the
 * contents through plain vectors of elements or keys.
 */
#include "Base/Array.h"
#include "Base/Exception.h"
#include "Base/SortedArray.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The const reference selects the reading begin and end. The writable begin detaches a shared
// core, so looking through it would change what is tested.
std::vector<int> Elements(const zv::Array<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

zv::Array<int> Make(std::initializer_list<int> values)
{
    zv::Array<int> array;
    for (int value : values) {
        array.Add(value);
    }
    return array;
}

TEST(Array, CopySharesTheCoreUntilOneSideWrites)
{
    zv::Array<int> first = Make({1, 2, 3});
    zv::Array<int> copy = first;
    EXPECT_TRUE(copy.SharesCoreWith(first));
    EXPECT_EQ(2, first.GetCoreReferenceCount());

    copy.Add(4);
    EXPECT_FALSE(copy.SharesCoreWith(first));
    EXPECT_EQ(1, first.GetCoreReferenceCount());
    EXPECT_EQ(1, copy.GetCoreReferenceCount());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Elements(first));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Elements(copy));
}

TEST(Array, EveryWritingOperationDetachesASharedCore)
{
    using Write = void (*)(zv::Array<int>&);
    // Access that hands out a writable element counts as a write, since the array cannot see what
    // is done with the reference later. Reserve changes no element but still needs a core of its
    // own.
    const Write writes[] = {
        [](zv::Array<int>& a) { a.Add(9); },
        [](zv::Array<int>& a) { a.Insert(0, 9); },
        [](zv::Array<int>& a) { a.Remove(2); },
        [](zv::Array<int>& a) { a.RemoveAt(0); },
        [](zv::Array<int>& a) { a.Clear(); },
        [](zv::Array<int>& a) { a.SetAt(1, 9); },
        [](zv::Array<int>& a) { a.GetAt(1) = 9; },
        [](zv::Array<int>& a) { a[1] = 9; },
        [](zv::Array<int>& a) { a.GetFront() = 9; },
        [](zv::Array<int>& a) { a.GetLast() = 9; },
        [](zv::Array<int>& a) { *a.begin() = 9; },
        [](zv::Array<int>& a) { a.Resize(1); },
        [](zv::Array<int>& a) { a.Reserve(64); },
        [](zv::Array<int>& a) { a.erase(a.cbegin()); },
    };
    for (size_t i = 0; i < sizeof(writes) / sizeof(writes[0]); ++i) {
        SCOPED_TRACE(i);
        // Each operation gets a fresh pair that shares one core, so an earlier write cannot hide a
        // missing detach.
        zv::Array<int> original = Make({1, 2, 3});
        zv::Array<int> copy = original;
        writes[i](copy);
        EXPECT_FALSE(copy.SharesCoreWith(original));
        EXPECT_EQ((std::vector<int>{1, 2, 3}), Elements(original));
    }
}

TEST(Array, EmptyArraysShareOneCoreThatIsNeverWritten)
{
    zv::Array<int> a;
    zv::Array<int> b;
    EXPECT_TRUE(a.SharesCoreWith(b));
    // The shared empty core is recognised by identity, not by its count.
    EXPECT_EQ(0, a.GetCoreReferenceCount());
    a.Add(1);
    EXPECT_FALSE(a.SharesCoreWith(b));
    EXPECT_EQ(1, a.GetCoreReferenceCount());
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Array, EmptyArraysOnManyThreadsLeaveTheSharedCoreUncounted)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            // Every step here works on the one empty core from eight threads at once. If a step
            // counted references without synchronisation, lost updates could leave the count off
            // zero.
            for (int i = 0; i < 2000; ++i) {
                zv::Array<std::string> empty;
                zv::Array<std::string> copy = empty;
                zv::Array<std::string> moved = std::move(copy);
                moved.Clear();
                moved = empty;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, zv::Array<std::string>().GetCoreReferenceCount());
}

TEST(Array, MoveLeavesTheSourceEmpty)
{
    zv::Array<int> source = Make({5});
    zv::Array<int> target = std::move(source);
    EXPECT_EQ(1, target.GetCount());
    EXPECT_TRUE(source.IsEmpty());
    // The source falls back to the shared empty core, so it is an ordinary empty array after the
    // move.
    EXPECT_TRUE(source.SharesCoreWith(zv::Array<int>()));
}

TEST(Array, InsertAcceptsTheCountAndRejectsBeyond)
{
    zv::Array<int> array = Make({1, 2});
    // Index 2 equals the count and appends. The count is then 3, which makes 4 the first index
    // refused.
    array.Insert(2, 3);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Elements(array));
    EXPECT_THROW(array.Insert(4, 9), zv::OutOfRangeException);
    EXPECT_THROW(array.Insert(-1, 9), zv::OutOfRangeException);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Elements(array));
}

TEST(Array, IndexedAccessChecksTheRange)
{
    zv::Array<int> array = Make({1, 2, 3});
    const zv::Array<int>& constant = array;
    // The nearest wrong index on either side of three elements.
    for (int index : {-1, 3}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(array.IsOutOfRange(index));
        EXPECT_THROW(array.GetAt(index), zv::OutOfRangeException);
        EXPECT_THROW(constant.GetAt(index), zv::OutOfRangeException);
        EXPECT_THROW(array.SetAt(index, 0), zv::OutOfRangeException);
        EXPECT_THROW(array.RemoveAt(index), zv::OutOfRangeException);
    }
    EXPECT_EQ(3, constant[2]);
}

TEST(Array, RemoveTakesOnlyTheFirstOccurrence)
{
    zv::Array<int> array = Make({4, 7, 4});
    EXPECT_TRUE(array.Remove(4));
    EXPECT_EQ((std::vector<int>{7, 4}), Elements(array));
    EXPECT_FALSE(array.Remove(5));
}

TEST(Array, EraseReturnsTheFollowingElementEvenAcrossADetach)
{
    zv::Array<int> array = Make({1, 2, 3, 4});
    auto position = array.cbegin() + 1;
    zv::Array<int> copy = array;  // the next erase must detach first
    // The position points into the core that copy now shares. The erase has to carry it over to
    // the new core as the second element, and the result refers to the 3 there.
    auto next = array.erase(position);
    EXPECT_EQ(3, *next);
    EXPECT_EQ((std::vector<int>{1, 3, 4}), Elements(array));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Elements(copy));

    // From {1, 3, 4}, the odd 1 and 3 are erased, each erase giving the element to look at next,
    // and 4 is stepped over. The end is asked for again in each round because an erase moves it.
    for (auto it = array.begin(); it != array.end();) {
        it = *it % 2 == 1 ? array.erase(it) : it + 1;
    }
    EXPECT_EQ((std::vector<int>{4}), Elements(array));
}

using IntSorted = zv::SortedArray<int, std::string>;

// Lists the keys by index, so a comparison shows the stored order as well as the contents.
std::vector<int> Keys(const IntSorted& sorted)
{
    std::vector<int> keys;
    for (int i = 0; i < sorted.GetCount(); ++i) {
        keys.push_back(sorted.GetAt(i).first);
    }
    return keys;
}

TEST(SortedArray, AddKeepsKeyOrderAndRefusesDuplicates)
{
    IntSorted sorted;
    sorted.Add(5, "five");
    sorted.Add(1, "one");
    sorted.Add(3, "three");
    EXPECT_EQ((std::vector<int>{1, 3, 5}), Keys(sorted));
    // The refusal leaves both the keys and the value already stored for 3 as they were.
    EXPECT_THROW(sorted.Add(3, "again"), zv::ArgumentException);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), Keys(sorted));
    EXPECT_EQ("three", *sorted.Find(3));
}

TEST(SortedArray, LowerBoundFindsTheFirstKeyNotLess)
{
    IntSorted sorted;
    EXPECT_EQ(0, sorted.LowerBound(7));
    for (int key : {10, 20, 30, 40, 50}) {
        sorted.Add(key, std::to_string(key));
    }
    const struct
    {
        int key;
        // The keys sit at positions 0 to 4. 11 falls between 10 and 20 and gives 1, an equal key
        // gives its own position, and 51 gives 5, the count, where it would be appended.
        int position;
    } cases[] = {{5, 0}, {10, 0}, {11, 1}, {30, 2}, {49, 4}, {50, 4}, {51, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.position, sorted.LowerBound(c.key));
    }
}

TEST(SortedArray, LookupsAnswerForPresentAndMissingKeys)
{
    IntSorted sorted;
    sorted.Add(2, "two");
    std::string value;
    EXPECT_TRUE(sorted.ContainsKey(2));
    EXPECT_TRUE(sorted.TryGetValue(2, &value));
    EXPECT_EQ("two", value);
    // The output pointer may be left out when only the presence of the key matters.
    EXPECT_TRUE(sorted.TryGetValue(2));
    EXPECT_FALSE(sorted.ContainsKey(3));
    EXPECT_FALSE(sorted.TryGetValue(3, &value));
    EXPECT_EQ(nullptr, sorted.Find(3));
    EXPECT_THROW(sorted.GetAt(1), zv::OutOfRangeException);
}

TEST(SortedArray, RemoveAllValueSkipsNoAdjacentPair)
{
    IntSorted sorted;
    sorted.Add(1, "x");
    sorted.Add(2, "x");
    sorted.Add(3, "y");
    sorted.Add(4, "x");
    // Once key 1 is gone, key 2 moves into its place; a loop that stepped on after each removal
    // would miss it.
    sorted.RemoveAllValue("x");
    EXPECT_EQ((std::vector<int>{3}), Keys(sorted));
}

}  // namespace
