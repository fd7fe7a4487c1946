/*
 * Runs a delegate on the default scheduler and keeps its outcome. Start queues the task, a worker
 * calls Execute, and Finish publishes the result. mStateLock guards status and exception, while
 * mFinished is what waiters sleep on.
 */
#include "Threading/Task.h"

#include "Base/CallbackGuard.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/TaskScheduler.h"
#include "Threading/ThreadException.h"

namespace zv::tr {

Task::Task(const Delegate<void()>& action) : mAction(action), mStatus(TaskStatus::Created), mFinished(false) {}

Task::~Task() = default;

RefPtr<Task> Task::Create(const Delegate<void()>& action)
{
    return NewObject<Task>(action);
}

RefPtr<Task> Task::Run(const Delegate<void()>& action)
{
    RefPtr<Task> task = Create(action);
    task->Start();
    return task;
}

void Task::Start()
{
    {
        MutexScopedLock scoped(mStateLock);
        mException.reset();
    }
    // Cleared before queueing: a worker may finish the task at once, and clearing the flag
    // afterwards would erase that and leave Wait blocked.
    mFinished.SetFalse();
    TaskScheduler::QueueOnDefault(this);
}

void Task::Wait() const
{
    mFinished.Wait();
}

TaskStatus Task::GetStatus() const
{
    MutexScopedLock scoped(mStateLock);
    return mStatus;
}

const Exception* Task::GetException() const
{
    MutexScopedLock scoped(mStateLock);
    return mException.get();
}

void Task::Execute() noexcept
{
    {
        MutexScopedLock scoped(mStateLock);
        mStatus = TaskStatus::Running;
    }
    // The guard catches what the action throws, so a failing task becomes Faulted and the worker
    // goes on.
    CallbackGuard guard(&zv::detail::MakeThreadException);
    bool completed = guard.Run([this] {
        if (!mAction.IsEmpty()) {
            mAction.Call();
        }
    });
    Finish(completed ? TaskStatus::Completed : TaskStatus::Faulted, guard.TakeException());
}

void Task::Finish(TaskStatus status, std::unique_ptr<Exception> exception)
{
    {
        MutexScopedLock scoped(mStateLock);
        mStatus = status;
        mException = std::move(exception);
    }
    // Set last, so a thread that returns from Wait finds the final status and exception.
    mFinished.SetTrue();
}

}  // namespace zv::tr
