/*
 * Runs queued tasks on a fixed set of worker threads. QueueTask stores a task with a reference and
 * releases one permit of mWorkCount; a worker in WorkerLoop takes the permit, dequeues the task,
 * executes it and drops the reference. Shutdown sets mEndFlag, wakes and joins the workers and
 * then fails what is still queued. The static methods share one default scheduler, created on
 * first use.
 */
#include "Threading/TaskScheduler.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/Task.h"

#include <limits>

namespace zv::tr {
namespace {

// Holds the default scheduler. It is never destroyed: at library unload a
// scheduler that shut-down did not stop keeps its idle workers, because
// waking and joining them there could deadlock on the loader lock.
struct DefaultScheduler
{
    Mutex lock;
    std::unique_ptr<TaskScheduler> scheduler;  // guarded by lock

    static DefaultScheduler& Get()
    {
        static DefaultScheduler* holder = new DefaultScheduler();
        return *holder;
    }

    // The caller must hold lock. After ShutdownDefault has taken the scheduler, the next call
    // creates a new one.
    TaskScheduler& GetOrCreate()
    {
        if (scheduler == nullptr) {
            scheduler = std::make_unique<TaskScheduler>(TaskScheduler::DefaultWorkerCount);
        }
        return *scheduler;
    }
};

}  // namespace

TaskScheduler& TaskScheduler::GetDefault()
{
    DefaultScheduler& holder = DefaultScheduler::Get();
    MutexScopedLock scoped(holder.lock);
    return holder.GetOrCreate();
}

void TaskScheduler::QueueOnDefault(Task* task)
{
    DefaultScheduler& holder = DefaultScheduler::Get();
    MutexScopedLock scoped(holder.lock);
    // Queued under the holder's lock, so ShutdownDefault cannot take the scheduler away between
    // finding it and using it.
    holder.GetOrCreate().QueueTask(task);
}

void TaskScheduler::ShutdownDefault()
{
    DefaultScheduler& holder = DefaultScheduler::Get();
    std::unique_ptr<TaskScheduler> scheduler;
    {
        MutexScopedLock scoped(holder.lock);
        scheduler = std::move(holder.scheduler);
    }
    // Joined outside the lock: a running task may still queue new work.
    scheduler.reset();
}

TaskScheduler::TaskScheduler(int workerCount)
    : mQueue(NewObject<Queue<Task*>>()), mWorkCount(0, std::numeric_limits<int32_t>::max()), mEndFlag(false)
{
    ZV_ASSERT(workerCount >= 0);
    if (workerCount < 0) {
        ZV_THROW(ArgumentException("The worker count %d is negative.", workerCount));
    }
    // With the room reserved, push_back does not have to allocate while a started worker is still
    // held outside the list.
    mWorkers.reserve(static_cast<size_t>(workerCount));
    try {
        for (int i = 0; i < workerCount; ++i) {
            auto worker = std::make_unique<DelegateThread>();
            worker->Start(CreateDelegate(this, &TaskScheduler::WorkerLoop));
            mWorkers.push_back(std::move(worker));
        }
    } catch (...) {
        // The destructor does not run for a half-built object. Without this call, destroying
        // mWorkers would join threads that nobody has woken.
        Shutdown();
        throw;
    }
}

TaskScheduler::~TaskScheduler()
{
    Shutdown();
}

void TaskScheduler::QueueTask(Task* task)
{
    ZV_ASSERT(task != nullptr);
    if (task == nullptr) {
        ZV_THROW(ArgumentException("The task is null."));
    }
    {
        MutexScopedLock scoped(mQueueLock);
        if (mEndFlag.IsTrue()) {
            ZV_THROW(InvalidOperationException("The task scheduler is shut down."));
        }
        mQueue->Enqueue(task);
        // Still under the lock: a worker that dequeued the task first could otherwise release it
        // before this reference is counted.
        task->AddRef();
    }
    mWorkCount.Unlock();
}

void TaskScheduler::Shutdown()
{
    {
        MutexScopedLock scoped(mQueueLock);
        if (mEndFlag.IsTrue()) {
            return;
        }
        mEndFlag.SetTrue();
    }
    // One permit for each worker: four sleeping workers need four, as each takes one, sees the end
    // flag and leaves.
    for (size_t i = 0; i < mWorkers.size(); ++i) {
        mWorkCount.Unlock();
    }
    // Each worker's destructor joins it; the loop raises nothing to collect.
    mWorkers.clear();

    MutexScopedLock scoped(mQueueLock);
    while (!mQueue->IsEmpty()) {
        Task* task = nullptr;
        mQueue->Dequeue(&task);
        auto exception = std::make_unique<InvalidOperationException>("The task scheduler shut down before the task ran.");
        exception->SetSourcePosition(__FILE__, __LINE__);
        // Finishing the leftover tasks as Faulted wakes the threads that wait for them.
        task->Finish(TaskStatus::Faulted, std::move(exception));
        task->Release();
    }
}

void TaskScheduler::WorkerLoop()
{
    for (;;) {
        mWorkCount.Lock();
        // Tested before the queue, so tasks left at shutdown are not run but remain for Shutdown
        // to fail.
        if (mEndFlag.IsTrue()) {
            return;
        }
        Task* task = nullptr;
        {
            MutexScopedLock scoped(mQueueLock);
            if (mQueue->IsEmpty()) {
                continue;
            }
            mQueue->Dequeue(&task);
        }
        task->Execute();
        task->Release();
    }
}

}  // namespace zv::tr
