/*
 * Tests a guard that stops C++ exceptions at a C callback and raises them again once the C
 * function has returned. The C library's qsort serves as that function: its comparator runs a test
 * body inside the guard, and the sorting helper rethrows afterwards. The tests check that the
 * exception arrives with its own class and data, that only the first one is kept, and that it can
 * be taken over or dropped instead. The comparator works through globals, so only one such sort
 * can run at a time.
 */
#include "Base/CallbackGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

// qsort's comparator has no context argument: the running test's guard and
// body are reached through these.
zv::CallbackGuard* gGuard = nullptr;
std::function<void(int)> gBody;
// Counts the bodies that really ran. The increment sits inside the guarded call, so calls the
// guard skips are not counted.
int gBodyCalls = 0;

extern "C" int CompareThroughGuard(const void* left, const void* right)
{
    int a = *static_cast<const int*>(left);
    int b = *static_cast<const int*>(right);
    // An exception must not unwind through qsort's own frames. The comparison below still gives a
    // proper result after a failure, so the sort can finish normally.
    gGuard->Run([] { gBody(++gBodyCalls); });
    return (a > b) - (a < b);
}

// Sorts through the C library with the guard at the callback, then raises
// what the guard kept, as a caller of a C library does.
void SortThroughC(zv::CallbackGuard& guard, std::function<void(int)> body)
{
    gGuard = &guard;
    gBody = std::move(body);
    gBodyCalls = 0;
    int values[] = {5, 3, 9, 1, 7, 2};
    std::qsort(values, sizeof(values) / sizeof(values[0]), sizeof(values[0]), CompareThroughGuard);
    // Checked before the rethrow, which shows that the sort ran to its end even when a body had
    // thrown.
    EXPECT_TRUE(std::is_sorted(std::begin(values), std::end(values)));
    guard.RethrowIfAny();
}

struct RethrowCase
{
    const char* name;
    zv::CallbackGuard::ForeignExceptionFactory factory;
    std::function<void()> raise;
    // Can be a reference because type_info objects live until the program ends.
    const std::type_info& type;
    // Checks what only the original object carried.
    std::function<void(const std::exception&)> check;
};

std::unique_ptr<zv::Exception> MakeStandIn()
{
    return std::make_unique<zv::InvalidOperationException>("stand-in");
}

TEST(CallbackGuard, RaisesTheCallbacksExceptionAfterTheCCallWithItsClass)
{
    const RethrowCase cases[] = {
        {"engine subclass", nullptr, [] { ZV_THROW(zv::FileNotFoundException("missing %s", "a.txt")); },
         typeid(zv::FileNotFoundException),
         [](const std::exception& e) {
             const auto& engine = static_cast<const zv::Exception&>(e);
             EXPECT_NE(nullptr, std::strstr(engine.GetMessage(), "missing a.txt"));
             // The line number comes from ZV_THROW and would be missing from an exception rebuilt
             // from the message alone.
             EXPECT_GT(engine.GetSourceFileLine(), 0);
         }},
        {"engine subclass with fields", nullptr, [] { throw zv::Win32Exception(5); }, typeid(zv::Win32Exception),
         [](const std::exception& e) { EXPECT_EQ(5u, static_cast<const zv::Win32Exception&>(e).GetErrorCode()); }},
        {"foreign, kept itself", nullptr, [] { throw std::out_of_range("plain"); }, typeid(std::out_of_range),
         [](const std::exception& e) { EXPECT_STREQ("plain", e.what()); }},
        {"foreign, replaced by the factory's", &MakeStandIn, [] { throw std::out_of_range("plain"); },
         typeid(zv::InvalidOperationException),
         [](const std::exception& e) {
             EXPECT_NE(nullptr, std::strstr(static_cast<const zv::Exception&>(e).GetMessage(), "stand-in"));
         }},
    };
    for (const RethrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        zv::CallbackGuard guard(c.factory);
        bool caught = false;
        try {
            SortThroughC(guard, [&c](int) { c.raise(); });
        } catch (const std::exception& e) {
            caught = true;
            // On a reference, typeid gives the class of the actual object, so a copy cut down to
            // the base class would fail here.
            EXPECT_EQ(c.type, typeid(e));
            c.check(e);
        }
        EXPECT_TRUE(caught);
        // Rethrowing hands the exception on and leaves the guard empty.
        EXPECT_FALSE(guard.HasException());
    }
}

TEST(CallbackGuard, KeepsTheFirstExceptionAndStopsRunningTheBody)
{
    zv::CallbackGuard guard;
    try {
        SortThroughC(guard, [](int call) {
            if (call == 2) {
                throw zv::ArgumentException("call %d", call);
            }
            // Would raise a different class from the third call on, so a guard that went on
            // running bodies or kept the latest exception would show it.
            if (call > 2) {
                throw zv::IOException("call %d", call);
            }
        });
        FAIL() << "nothing was raised";
    } catch (const zv::ArgumentException& e) {
        EXPECT_NE(nullptr, std::strstr(e.GetMessage(), "call 2"));
    }
    EXPECT_EQ(2, gBodyCalls);
}

TEST(CallbackGuard, CleanRunsRaiseNothing)
{
    zv::CallbackGuard guard;
    EXPECT_NO_THROW(SortThroughC(guard, [](int) {}));
    // Rules out a pass in which the comparator was never called.
    EXPECT_GT(gBodyCalls, 0);
    EXPECT_TRUE(guard.Run([] {}));
    EXPECT_EQ(nullptr, guard.TakeException());
}

TEST(CallbackGuard, HandsTheEngineExceptionOverOrForgetsIt)
{
    zv::CallbackGuard guard;
    EXPECT_FALSE(guard.Run([] { throw zv::OverflowException(); }));
    ASSERT_NE(nullptr, guard.GetException());
    std::unique_ptr<zv::Exception> taken = guard.TakeException();
    ASSERT_NE(nullptr, taken);
    const zv::Exception& exception = *taken;
    EXPECT_EQ(typeid(zv::OverflowException), typeid(exception));
    EXPECT_FALSE(guard.HasException());

    // An int is no engine exception. The guard holds it and reports that it has something, but
    // there is no object for GetException to return.
    EXPECT_FALSE(guard.Run([] { throw 42; }));
    EXPECT_TRUE(guard.HasException());
    EXPECT_EQ(nullptr, guard.GetException());
    // After Reset nothing is left to raise, and Run executes bodies again.
    guard.Reset();
    EXPECT_NO_THROW(guard.RethrowIfAny());
    EXPECT_TRUE(guard.Run([] {}));
}

}  // namespace
