/*
 * Tests tasks from start to completion or fault, and the scheduler that runs them. Delegates bind
 * a Work object's methods as task bodies; the blocking ones signal a semaphore once they run and
 * then wait at a gate, which lets a test fix the moment at which it looks at task states. Results
 * are read after Wait. The fixture shuts the default scheduler down after each test, and the next
 * use makes a new one.
 */
#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Threading/ConditionFlag.h"
#include "Threading/Semaphore.h"
#include "Threading/Task.h"
#include "Threading/TaskScheduler.h"
#include "Threading/ThreadException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace {

using zv::tr::Task;
using zv::tr::TaskScheduler;
using zv::tr::TaskStatus;

// Task bodies bound as delegates. Blocking bodies report their start and
// wait for the gate, so that a test can hold workers busy.
class Work
{
public:
    void Finish() { ++mRuns; }
    void FailWithArgument() { ZV_THROW(zv::ArgumentException("bad value %d", 3)); }
    void FailWithOther() { throw std::logic_error("not an engine exception"); }
    // The increment returns the old count, so the first run throws and later runs succeed.
    void FailOnce()
    {
        if (mRuns++ == 0) {
            ZV_THROW(zv::IOException());
        }
    }
    void Block()
    {
        int running = ++mRunning;
        // Raises the maximum without a lock. When another thread changes it first, the exchange
        // fails and loads the new value into seen, so the loop retries only while running is still
        // larger. With running 3 and a stored 4 it ends at once.
        int seen = mMaxRunning.load();
        while (running > seen && !mMaxRunning.compare_exchange_weak(seen, running)) {
        }
        // Comes after the counters are updated, so a test that has taken this signal sees the body
        // counted as running.
        mStarted.Unlock();
        mGate.Wait();
        --mRunning;
    }
    void BlockThenFail()
    {
        Block();
        ZV_THROW(zv::OutOfRangeException("fifth"));
    }

    std::atomic<int> mRuns{0};
    std::atomic<int> mRunning{0};
    std::atomic<int> mMaxRunning{0};
    zv::Semaphore mStarted{0, 100};
    zv::ConditionFlag mGate{false};
};

class TaskTest : public ::testing::Test
{
protected:
    // The delegates point into mWork. Shutting down here, before the fixture's members are
    // destroyed, keeps workers from using it afterwards.
    void TearDown() override { TaskScheduler::ShutdownDefault(); }

    Work mWork;
};

TEST_F(TaskTest, CompletedTaskHasNoException)
{
    zv::RefPtr<Task> task = Task::Run(zv::CreateDelegate(&mWork, &Work::Finish));
    task->Wait();
    EXPECT_EQ(TaskStatus::Completed, task->GetStatus());
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_EQ(nullptr, task->GetException());
    EXPECT_EQ(1, mWork.mRuns.load());
}

TEST_F(TaskTest, FaultedTaskKeepsItsExceptionAndTheWorkerGoesOn)
{
    struct
    {
        void (Work::*body)();
        const std::type_info& expected;
    } cases[] = {{&Work::FailWithArgument, typeid(zv::ArgumentException)},
                 {&Work::FailWithOther, typeid(zv::ThreadException)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.name());
        zv::RefPtr<Task> task = Task::Run(zv::CreateDelegate(&mWork, c.body));
        task->Wait();
        EXPECT_TRUE(task->IsFaulted());
        ASSERT_NE(nullptr, task->GetException());
        // typeid on a reference to a polymorphic class gives the type of the actual object, so
        // this tells an ArgumentException from its base. The logic_error is expected to arrive as
        // a ThreadException.
        const zv::Exception& exception = *task->GetException();
        EXPECT_EQ(c.expected, typeid(exception));
    }
    // Built with the same format and argument as in the body, so the test needs no fixed message
    // text.
    zv::ArgumentException reference("bad value %d", 3);
    zv::RefPtr<Task> failed = Task::Run(zv::CreateDelegate(&mWork, &Work::FailWithArgument));
    failed->Wait();
    EXPECT_STREQ(reference.GetMessage(), failed->GetException()->GetMessage());

    zv::RefPtr<Task> next = Task::Run(zv::CreateDelegate(&mWork, &Work::Finish));
    next->Wait();
    EXPECT_TRUE(next->IsCompleted());
}

TEST_F(TaskTest, FiveTasksRunFourAtATime)
{
    EXPECT_EQ(4, TaskScheduler::GetDefault().GetMaxConcurrencyLevel());
    std::vector<zv::RefPtr<Task>> tasks;
    for (int i = 0; i < 4; ++i) {
        tasks.push_back(Task::Run(zv::CreateDelegate(&mWork, &Work::Block)));
    }
    tasks.push_back(Task::Run(zv::CreateDelegate(&mWork, &Work::BlockThenFail)));

    // Takes one start signal from each of the four workers. Until then a task could still be
    // waiting for its worker, and the states checked below would depend on timing.
    for (int i = 0; i < 4; ++i) {
        mWork.mStarted.Lock();
    }
    // Every worker is held at the gate: the fifth task is still queued.
    EXPECT_EQ(TaskStatus::Created, tasks[4]->GetStatus());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TaskStatus::Running, tasks[static_cast<size_t>(i)]->GetStatus());
    }

    mWork.mGate.SetTrue();
    for (zv::RefPtr<Task>& task : tasks) {
        task->Wait();
    }
    // The fifth task also passes through Block, so a fifth worker running alongside the others
    // could raise this to 5.
    EXPECT_EQ(4, mWork.mMaxRunning.load());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(tasks[static_cast<size_t>(i)]->IsCompleted());
    }
    ASSERT_TRUE(tasks[4]->IsFaulted());
    const zv::Exception& exception = *tasks[4]->GetException();
    EXPECT_EQ(typeid(zv::OutOfRangeException), typeid(exception));
}

TEST_F(TaskTest, TaskReleasedAfterStartStillRuns)
{
    {
        // The inner scope drops the test's own reference while the task is queued or running, so
        // the scheduler has to keep the task alive.
        zv::RefPtr<Task> task = Task::Create(zv::CreateDelegate(&mWork, &Work::Block));
        task->Start();
    }
    // Waits until the body has begun. A task still in the queue at shutdown could be faulted
    // without running.
    mWork.mStarted.Lock();
    mWork.mGate.SetTrue();
    // Shutdown has to wait for the running body, which is why the count must be 0 right after it.
    TaskScheduler::ShutdownDefault();
    EXPECT_EQ(0, mWork.mRunning.load());
}

TEST_F(TaskTest, RestartClearsTheOldException)
{
    zv::RefPtr<Task> task = Task::Run(zv::CreateDelegate(&mWork, &Work::FailOnce));
    task->Wait();
    ASSERT_TRUE(task->IsFaulted());
    task->Start();
    task->Wait();
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_EQ(nullptr, task->GetException());
}

TEST_F(TaskTest, ShutDownDefaultIsMadeAgainOnNextUse)
{
    Task::Run(zv::CreateDelegate(&mWork, &Work::Finish))->Wait();
    TaskScheduler::ShutdownDefault();
    // A second shutdown with no scheduler in place must do no harm.
    TaskScheduler::ShutdownDefault();
    zv::RefPtr<Task> task = Task::Run(zv::CreateDelegate(&mWork, &Work::Finish));
    task->Wait();
    EXPECT_TRUE(task->IsCompleted());
}

TEST_F(TaskTest, TasksLeftInTheQueueAtShutDownFinishAsFaulted)
{
    zv::RefPtr<Task> task = Task::Create(zv::CreateDelegate(&mWork, &Work::Finish));
    {
        TaskScheduler scheduler(0);  // no worker ever takes the task
        scheduler.QueueTask(task.Get());
        // One reference is the test's and the other the queue's. The count falls back to 1 once
        // the shutdown has emptied the queue.
        EXPECT_EQ(2, task->GetReferenceCount());
        scheduler.Shutdown();
        EXPECT_THROW(scheduler.QueueTask(task.Get()), zv::InvalidOperationException);
    }
    // Returns although the body did not run, because shutdown finishes the queued task as faulted.
    // Otherwise a waiter would hang for good.
    task->Wait();
    EXPECT_TRUE(task->IsFaulted());
    const zv::Exception& exception = *task->GetException();
    EXPECT_EQ(typeid(zv::InvalidOperationException), typeid(exception));
    EXPECT_EQ(1, task->GetReferenceCount());
    EXPECT_EQ(0, mWork.mRuns.load());
}

}  // namespace
