/*
 * Checks that an exception leaving a thread's body reaches the code that started the thread. A
 * body runs inside Execute, and what it throws is stored until Wait or the next Start raises it,
 * once, in the caller. Further tests cover the finished flag, the thread id, restarts and bound
 * delegates. Results written by a body are read only after Wait has returned or thrown.
 */
#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Threading/ConditionFlag.h"
#include "Threading/DelegateThread.h"
#include "Threading/Thread.h"
#include "Threading/ThreadException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

// Runs a test-supplied body.
class BodyThread : public zv::Thread
{
public:
    explicit BodyThread(std::function<void()> body) : mBody(std::move(body)) {}
    // Must wait here and not in a base destructor: mBody and this class's Execute are gone once
    // this destructor ends.
    ~BodyThread() override { WaitForEnd(); }

protected:
    void Execute() override { mBody(); }

private:
    std::function<void()> mBody;
};

struct RaisedCase
{
    const char* name;
    std::function<void()> body;
    // A reference is enough, since type_info objects live as long as the program.
    const std::type_info& expected;
};

TEST(Thread, WaitRaisesTheBodysExceptionWithItsOwnClass)
{
    const RaisedCase cases[] = {
        {"file not found", [] { ZV_THROW(zv::FileNotFoundException("missing %s", "a.png")); },
         typeid(zv::FileNotFoundException)},
        {"end of stream", [] { ZV_THROW(zv::EndOfStreamException()); }, typeid(zv::EndOfStreamException)},
        {"argument", [] { ZV_THROW(zv::ArgumentException()); }, typeid(zv::ArgumentException)},
        {"not an engine exception", [] { throw std::runtime_error("plain"); }, typeid(zv::ThreadException)},
        {"not an exception at all", [] { throw 42; }, typeid(zv::ThreadException)},
    };
    for (const RaisedCase& c : cases) {
        SCOPED_TRACE(c.name);
        BodyThread thread(c.body);
        thread.Start();
        try {
            thread.Wait();
            ADD_FAILURE() << "Wait raised nothing";
        } catch (const zv::Exception& e) {
            // typeid on the reference gives the dynamic class, so a copy sliced to a base class
            // would fail although the catch accepts it.
            EXPECT_EQ(c.expected, typeid(e));
        }
        // The first Wait handed the exception over, so a second one has nothing left to raise.
        EXPECT_NO_THROW(thread.Wait());
    }
}

TEST(Thread, RaisedCopyKeepsMessageAndPosition)
{
    int line = 0;
    std::string message;
    BodyThread thread([&] {
        zv::FileNotFoundException e("missing %s", "b.png");
        message = e.GetMessage();
        // Names the line of the ZV_THROW just below, so the two statements must stay adjacent.
        line = __LINE__ + 1;
        ZV_THROW(e);
    });
    thread.Start();
    try {
        thread.Wait();
        FAIL() << "Wait raised nothing";
    } catch (const zv::FileNotFoundException& e) {
        EXPECT_EQ(message, e.GetMessage());
        EXPECT_EQ(line, e.GetSourceFileLine());
    }
}

TEST(Thread, UncollectedExceptionIsRaisedByTheNextStart)
{
    BodyThread thread([] { ZV_THROW(zv::OverflowException()); });
    thread.Start();
    EXPECT_THROW(thread.Start(), zv::OverflowException);
    // That Start raised before starting again: nothing is attached now.
    EXPECT_NO_THROW(thread.Wait());
}

TEST(Thread, FinishedFlagFollowsTheBody)
{
    // Holds the body inside Execute, so that the unfinished state and the id can be checked
    // without a race.
    zv::ConditionFlag gate(false);
    std::atomic<uint32_t> idInside{0};
    BodyThread thread([&] {
        idInside = zv::Thread::GetCurrentThreadId();
        gate.Wait();
    });
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_NO_THROW(thread.Wait());  // never started

    thread.Start();
    EXPECT_FALSE(thread.IsFinished());
    uint32_t id = thread.GetThreadId();
    EXPECT_NE(0u, id);
    EXPECT_NE(zv::Thread::GetCurrentThreadId(), id);
    gate.SetTrue();
    thread.Wait();
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_EQ(id, idInside.load());
    // The id falls back to 0 once the ended thread has been waited for.
    EXPECT_EQ(0u, thread.GetThreadId());
}

TEST(Thread, CanRunAgainAfterItEnded)
{
    std::atomic<int> runs{0};
    BodyThread thread([&] { ++runs; });
    for (int i = 0; i < 3; ++i) {
        thread.Start();
        thread.Wait();
    }
    EXPECT_EQ(3, runs.load());
}

TEST(Thread, DestroyingAThreadWithAStoredExceptionRaisesNothing)
{
    // The braces put the destructor call inside the checked statement.
    EXPECT_NO_THROW({
        BodyThread thread([] { ZV_THROW(zv::IOException()); });
        thread.Start();
    });
}

class Worker
{
public:
    void Run() { ++mRuns; }
    void Fail() { ZV_THROW(zv::InvalidFormatException("bad header")); }

    std::atomic<int> mRuns{0};
};

TEST(DelegateThread, RunsTheBoundMemberAndPassesItsException)
{
    // Declared before the thread, so it is destroyed after it and the bound pointer stays valid.
    Worker worker;
    zv::DelegateThread thread;
    thread.Start(zv::CreateDelegate(&worker, &Worker::Run));
    thread.Wait();
    EXPECT_EQ(1, worker.mRuns.load());

    thread.Start(zv::CreateDelegate(&worker, &Worker::Fail));
    EXPECT_THROW(thread.Wait(), zv::InvalidFormatException);
}

TEST(DelegateThread, EmptyDelegateEndsAtOnce)
{
    zv::DelegateThread thread;
    thread.Start(zv::Delegate<void()>());
    thread.Wait();
    EXPECT_TRUE(thread.IsFinished());
}

}  // namespace
