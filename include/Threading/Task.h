#pragma once

#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Threading/ConditionFlag.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <memory>

namespace zv::tr {

class TaskScheduler;

enum class TaskStatus : int32_t
{
    Created = 0,
    Running = 2,
    Completed = 3,
    Faulted = 4,
};

// A unit of work run once per start on a worker of the default scheduler.
// A failure is recorded in the task (Faulted plus the exception, its class
// kept) and never reaches the worker; callers look at it after Wait.
class Task : public RefObject
{
public:
    explicit Task(const Delegate<void()>& action);
    ~Task() override;

    static RefPtr<Task> Create(const Delegate<void()>& action);
    static RefPtr<Task> Run(const Delegate<void()>& action);

    // Clears an earlier exception and queues the task; the queue holds a
    // reference until the task has run.
    void Start();
    void Wait() const;

    TaskStatus GetStatus() const;
    bool IsCompleted() const { return GetStatus() == TaskStatus::Completed; }
    bool IsFaulted() const { return GetStatus() == TaskStatus::Faulted; }
    // The stored exception or null; the task keeps it.
    const Exception* GetException() const;

    // Runs the action on the calling worker; nothing escapes.
    void Execute() noexcept;

private:
    friend class TaskScheduler;

    void Finish(TaskStatus status, std::unique_ptr<Exception> exception);

    Delegate<void()> mAction;
    mutable Mutex mStateLock;  // guards mStatus and mException
    TaskStatus mStatus;
    std::unique_ptr<Exception> mException;
    ConditionFlag mFinished;
};

}  // namespace zv::tr
