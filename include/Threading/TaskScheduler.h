#pragma once

#include "Base/Queue.h"
#include "Base/RefPtr.h"
#include "Threading/ConditionFlag.h"
#include "Threading/DelegateThread.h"
#include "Threading/Mutex.h"
#include "Threading/Semaphore.h"

#include <memory>
#include <vector>

namespace zv::tr {

class Task;

// Worker threads that take tasks from one locked first-in first-out queue,
// at most one task per worker at a time.
class TaskScheduler
{
public:
    static constexpr int DefaultWorkerCount = 4;

    // The process-wide scheduler with four workers, made on first use (and
    // again after ShutdownDefault).
    static TaskScheduler& GetDefault();
    // Queues on the default scheduler, making it when needed.
    static void QueueOnDefault(Task* task);
    // Stops and destroys the default scheduler's workers. Engine shut-down
    // calls it: at library unload the workers are left idle instead, since
    // joining threads under the loader lock would deadlock.
    static void ShutdownDefault();

    explicit TaskScheduler(int workerCount);
    // Shuts down as Shutdown does.
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Throws zv::InvalidOperationException once the scheduler is shut down.
    void QueueTask(Task* task);
    int GetMaxConcurrencyLevel() const { return static_cast<int>(mWorkers.size()); }

    // Sets the end flag, wakes every worker and joins it. Tasks still queued
    // are not run: they finish as Faulted with a zv::InvalidOperationException
    // so that nobody waits on them forever.
    void Shutdown();

private:
    void WorkerLoop();

    std::vector<std::unique_ptr<DelegateThread>> mWorkers;
    RefPtr<Queue<Task*>> mQueue;  // guarded by mQueueLock; one reference per queued task
    Semaphore mWorkCount;         // queued tasks plus shut-down wake-ups
    Mutex mQueueLock;
    ConditionFlag mEndFlag;
};

}  // namespace zv::tr
