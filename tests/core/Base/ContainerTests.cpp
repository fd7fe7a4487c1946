/*
 * Covers the small containers and the delegate through their visible effects. Stack and queue are
 * checked for order and for refusing access when empty, and the collection for sending its changes
 * through overridable hooks. The reference-holding list is checked by reading the reference counts
 * of its elements after each step. The delegate tests bind member functions of a plain object and
 * look at calls, copies, equality and the empty state.
 */
#include "Base/Collection.h"
#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Base/Queue.h"
#include "Base/RefPtr.h"
#include "Base/Stack.h"
#include "Reflection/ReflectionObjectList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Stack, PopsInReverseOrderAndMayDiscardTheTop)
{
    zv::RefPtr<zv::Stack<int>> stack = zv::NewObject<zv::Stack<int>>();
    stack->Push(1);
    stack->Push(2);
    stack->Push(3);
    // A null target drops the top element, here 3, without copying it out.
    stack->Pop(nullptr);
    EXPECT_EQ(2, stack->GetTop());
    int value = 0;
    stack->Pop(&value);
    EXPECT_EQ(2, value);
    stack->Pop();
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_THROW(stack->Pop(), zv::InvalidOperationException);
    EXPECT_THROW(stack->GetTop(), zv::InvalidOperationException);
}

TEST(Queue, DequeuesInArrivalOrder)
{
    zv::RefPtr<zv::Queue<std::string>> queue = zv::NewObject<zv::Queue<std::string>>();
    queue->Enqueue("a");
    queue->Enqueue("b");
    EXPECT_EQ("a", queue->GetHead());
    std::string value;
    queue->Dequeue(&value);
    EXPECT_EQ("a", value);
    // As with the stack, null means that the removed element is not wanted.
    queue->Dequeue(nullptr);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_THROW(queue->Dequeue(), zv::InvalidOperationException);
}

// Records every hook call, so that a test sees that each change goes
// through the hooks.
class RecordingCollection : public zv::Collection<int>
{
public:
    std::vector<std::string> calls;

protected:
    void InsertItem(int index, const int& item) override
    {
        calls.push_back("insert " + std::to_string(index) + " " + std::to_string(item));
        // The hook makes the change itself by calling the base class. An override that left this
        // out would record the call but leave the list as it was.
        Collection::InsertItem(index, item);
    }
    void ClearItems() override
    {
        calls.push_back("clear");
        Collection::ClearItems();
    }
    void RemoveItem(int index) override
    {
        calls.push_back("remove " + std::to_string(index));
        Collection::RemoveItem(index);
    }
    void SetItem(int index, const int& item) override
    {
        calls.push_back("set " + std::to_string(index) + " " + std::to_string(item));
        Collection::SetItem(index, item);
    }
};

TEST(Collection, EveryChangeGoesThroughTheHooks)
{
    RecordingCollection list;
    // Adding arrives as an insert at the current count, here 0, so there is no separate hook for
    // it.
    list.Add(10);
    list.Insert(0, 5);
    list.SetAt(1, 11);
    // Removing by value first finds the index and then uses the same hook as RemoveAt. The list is
    // 5, 11 at this point, so the hook sees index 0.
    EXPECT_TRUE(list.Remove(5));
    list.RemoveAt(0);
    list.Clear();
    EXPECT_EQ((std::vector<std::string>{"insert 0 10", "insert 0 5", "set 1 11", "remove 0", "remove 0", "clear"}),
              list.calls);
    EXPECT_THROW(list.RemoveAt(0), zv::OutOfRangeException);
    // Only index 0 is valid for an insert into an empty list.
    EXPECT_THROW(list.Insert(2, 1), zv::OutOfRangeException);
}

TEST(Collection, OnlyAnEmptyCollectionResizes)
{
    zv::Collection<int> list;
    list.Resize(3);
    EXPECT_EQ(3, list.GetCount());
    // Shrinking a filled collection is refused, and the count must still be 3 afterwards.
    EXPECT_THROW(list.Resize(1), zv::NotImplementedException);
    EXPECT_EQ(3, list.GetCount());
}

class Counted : public zv::RefObject
{
};

TEST(ReflectionObjectList, HoldsOneReferencePerElement)
{
    zv::RefPtr<Counted> a = zv::NewObject<Counted>();
    zv::RefPtr<Counted> b = zv::NewObject<Counted>();
    {
        zv::RefPtr<zv::tr::ReflectionObjectList<Counted*>> list =
            zv::NewObject<zv::tr::ReflectionObjectList<Counted*>>();
        list->Add(a.Get());
        // A null element is allowed and takes no reference.
        list->Add(nullptr);
        EXPECT_EQ(2, a->GetReferenceCount());

        // Replacing an element releases the old object and takes a reference to the new one.
        list->SetAt(0, b.Get());
        EXPECT_EQ(1, a->GetReferenceCount());
        EXPECT_EQ(2, b->GetReferenceCount());

        // Removes b and leaves the null behind, so the Clear further down has to cope with a null
        // element as well.
        list->RemoveAt(0);
        EXPECT_EQ(1, b->GetReferenceCount());

        list->Add(a.Get());
        list->Clear();
        EXPECT_EQ(1, a->GetReferenceCount());

        // Both objects are left in the list on purpose, so that its destruction at the end of this
        // scope has something to release.
        list->Add(a.Get());
        list->Add(b.Get());
        EXPECT_EQ(2, a->GetReferenceCount());
    }
    // Destroying the list released what it still held.
    EXPECT_EQ(1, a->GetReferenceCount());
    EXPECT_EQ(1, b->GetReferenceCount());
}

class Calculator
{
public:
    int Add(int a, int b) { return a + b + mBias; }
    void Remember(const std::string& text) { mLast = text; }

    int mBias = 0;
    std::string mLast;
};

TEST(Delegate, CallsTheBoundMemberFunction)
{
    Calculator calculator;
    calculator.mBias = 100;
    zv::Delegate<int(int, int)> add(&calculator, &Calculator::Add);
    EXPECT_FALSE(add.IsEmpty());
    // 1 + 2 + 100: the bias shows that the call reached this very object and not just the
    // function.
    EXPECT_EQ(103, add.Call(1, 2));

    auto remember = zv::CreateDelegate(&calculator, &Calculator::Remember);
    remember("hello");
    EXPECT_EQ("hello", calculator.mLast);
}

TEST(Delegate, CopyOutlivesTheOriginal)
{
    Calculator calculator;
    zv::Delegate<int(int, int)> copy;
    {
        zv::Delegate<int(int, int)> original(&calculator, &Calculator::Add);
        // The original ends with this scope, so the copy needs a binding that doesn't depend on
        // it. The calculator itself lives on outside.
        copy = original;
        EXPECT_TRUE(copy == original);
    }
    EXPECT_EQ(5, copy.Call(2, 3));
    zv::Delegate<int(int, int)> copied(copy);
    EXPECT_EQ(7, copied.Call(3, 4));
}

TEST(Delegate, EqualityComparesObjectAndMember)
{
    Calculator first;
    Calculator second;
    zv::Delegate<int(int, int)> a(&first, &Calculator::Add);
    zv::Delegate<int(int, int)> b(&second, &Calculator::Add);
    zv::Delegate<int(int, int)> empty;
    // Two delegates built separately are equal when object and member both match; the same member
    // on another object is not enough.
    EXPECT_TRUE(a == zv::Delegate<int(int, int)>(&first, &Calculator::Add));
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == empty);
    // Empty delegates equal each other but not a bound one.
    EXPECT_TRUE(empty == zv::Delegate<int(int, int)>());
}

TEST(Delegate, CallingAnEmptyDelegateIsRefused)
{
    zv::Delegate<void()> empty;
    EXPECT_TRUE(empty.IsEmpty());
    // The call is refused with an exception instead of going through a null target.
    EXPECT_THROW(empty.Call(), zv::InvalidOperationException);
}

}  // namespace
