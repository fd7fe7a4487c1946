/*
 * Runs small work items through a FileManager and checks the state each one ends in. A queued item
 * goes from Idle to Ready, is Processing while the manager's I/O thread runs it, and ends
 * Completed or Failed; a synchronous call runs it on the caller instead. An item that has left
 * Idle is never accepted again. WaitForAllASyncTask, or the manager's destructor, is the point
 * after which the tests read results, and condition flags hold the I/O thread still where a state
 * in between has to be seen.
 */
#include "Base/Exception.h"
#include "IO/ASyncIOObject.h"
#include "IO/FileManager.h"
#include "Threading/ConditionFlag.h"
#include "Threading/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A work item that runs the given body and counts its runs.
class Task : public zv::ASyncIOObject
{
public:
    // The default body does nothing, so a plain Task just counts its runs.
    explicit Task(std::function<void()> body = [] {}) : mBody(std::move(body)) {}
    int GetRunCount() const { return mRuns.load(); }

protected:
    void OnASyncIOProc() override
    {
        // Counted before the body, so that a body that throws still shows as one run.
        ++mRuns;
        mBody();
    }

private:
    std::function<void()> mBody;
    // Atomic because the I/O thread raises it while the test thread may read it.
    std::atomic<int> mRuns{0};
};

zv::RefPtr<zv::FileManager> MakeManager()
{
    // Each call gives a new manager, so tests share no queue.
    return zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
}

TEST(ASyncIO, TasksEndCompletedOrFailed)
{
    struct Case
    {
        const char* label;
        std::function<void()> body;
        zv::ASyncIOState state;
        const char* keptMessage;  // null: no failure kept
    };
    // Just the engine exception leaves an object to inspect; the std exception and the thrown int
    // leave nothing but the Failed state. All four go through one queue, so the I/O thread has to
    // survive each failure to reach the next item.
    const Case cases[] = {
        {"returns", [] {}, zv::ASyncIOState::Completed, nullptr},
        {"engine exception", [] { ZV_THROW(zv::IOException("disk on fire")); }, zv::ASyncIOState::Failed,
         "disk on fire"},
        {"other exception", [] { throw std::runtime_error("not ours"); }, zv::ASyncIOState::Failed, nullptr},
        {"not an exception at all", [] { throw 42; }, zv::ASyncIOState::Failed, nullptr},
    };
    zv::RefPtr<zv::FileManager> manager = MakeManager();
    std::vector<zv::RefPtr<Task>> tasks;
    for (const Case& c : cases) {
        tasks.push_back(zv::NewObject<Task>(c.body));
        EXPECT_EQ(zv::ASyncIOState::Idle, tasks.back()->GetASyncIOState());
        tasks.back()->InvokeIOProc(true, manager.Get());
    }
    // The states and counts below are final only once the queue has drained.
    manager->WaitForAllASyncTask();
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(cases[i].state, tasks[i]->GetASyncIOState());
        EXPECT_EQ(1, tasks[i]->GetRunCount());
        const zv::Exception* kept = tasks[i]->GetASyncIOException();
        if (cases[i].keptMessage == nullptr) {
            EXPECT_EQ(nullptr, kept);
        } else {
            ASSERT_NE(nullptr, kept);
            // The cast fails if the exception was kept as a copy of its base class.
            EXPECT_NE(nullptr, dynamic_cast<const zv::IOException*>(kept)) << "keeps its class";
            EXPECT_NE(std::string::npos, std::string(kept->GetMessage()).find(cases[i].keptMessage));
        }
    }
    // One reference is left, the one in the vector.
    EXPECT_EQ(1, tasks[0]->GetReferenceCount()) << "the I/O thread gave its reference back";
}

// States Ready, Processing, Completed and Failed all refuse a second
// request, and the refused requests leave the queue as it was.
TEST(ASyncIO, OnlyIdleTasksCanBeQueued)
{
    zv::ConditionFlag started(false);
    zv::ConditionFlag gate(false);
    zv::RefPtr<zv::FileManager> manager = MakeManager();
    // Occupies the I/O thread until the gate opens, so the tasks queued behind it stay Ready while
    // they are checked.
    zv::RefPtr<Task> blocking = zv::NewObject<Task>([&] {
        started.SetTrue();
        gate.Wait();
    });
    zv::RefPtr<Task> waiting = zv::NewObject<Task>();
    zv::RefPtr<Task> failing = zv::NewObject<Task>([] { throw std::runtime_error("x"); });
    manager->RequestASyncTask(blocking.Get());
    // Without this wait the blocking task could still be Ready when its state is read below.
    started.Wait();
    manager->RequestASyncTask(waiting.Get());
    manager->RequestASyncTask(failing.Get());

    EXPECT_EQ(zv::ASyncIOState::Processing, blocking->GetASyncIOState());
    EXPECT_EQ(zv::ASyncIOState::Ready, waiting->GetASyncIOState());
    EXPECT_THROW(manager->RequestASyncTask(blocking.Get()), zv::InvalidOperationException);
    EXPECT_THROW(manager->RequestASyncTask(waiting.Get()), zv::InvalidOperationException);
    EXPECT_THROW(waiting->InvokeIOProc(false, manager.Get()), zv::InvalidOperationException)
        << "a queued task does not also run here";
    // The gate has to open before the wait, or the wait would never end.
    gate.SetTrue();
    manager->WaitForAllASyncTask();

    EXPECT_EQ(zv::ASyncIOState::Completed, waiting->GetASyncIOState());
    EXPECT_EQ(zv::ASyncIOState::Failed, failing->GetASyncIOState());
    EXPECT_THROW(manager->RequestASyncTask(waiting.Get()), zv::InvalidOperationException);
    EXPECT_THROW(manager->RequestASyncTask(failing.Get()), zv::InvalidOperationException);
    // Had a refused request been queued after all, it would run by the end of this wait and raise
    // a run count below.
    manager->WaitForAllASyncTask();
    EXPECT_EQ(1, blocking->GetRunCount());
    EXPECT_EQ(1, waiting->GetRunCount());
    EXPECT_EQ(1, failing->GetRunCount());
}

TEST(ASyncIO, SynchronousRunsOnTheCallerAndRethrows)
{
    zv::RefPtr<zv::FileManager> manager = MakeManager();
    const uint32_t caller = zv::Thread::GetCurrentThreadId();
    // Needs no lock: the body runs on this same thread, inside InvokeIOProc.
    uint32_t ranOn = 0;
    zv::RefPtr<Task> task = zv::NewObject<Task>([&] { ranOn = zv::Thread::GetCurrentThreadId(); });
    task->InvokeIOProc(false, manager.Get());
    EXPECT_EQ(zv::ASyncIOState::Completed, task->GetASyncIOState());
    EXPECT_EQ(caller, ranOn);
    EXPECT_THROW(task->InvokeIOProc(false, manager.Get()), zv::InvalidOperationException);
    EXPECT_THROW(manager->RequestASyncTask(task.Get()), zv::InvalidOperationException);

    zv::RefPtr<Task> failing = zv::NewObject<Task>([] { ZV_THROW(zv::ArgumentException("bad")); });
    // A synchronous failure is thrown to the caller and is not stored as well, unlike one from the
    // I/O thread.
    EXPECT_THROW(failing->InvokeIOProc(false, manager.Get()), zv::ArgumentException);
    EXPECT_EQ(zv::ASyncIOState::Failed, failing->GetASyncIOState());
    EXPECT_EQ(nullptr, failing->GetASyncIOException()) << "the caller got the failure itself";
    EXPECT_EQ(1, failing->GetRunCount());
}

// Tasks queued before the destructor began still run before it returns;
// one requested after it began is dropped and stays Idle.
TEST(ASyncIO, DestructionRunsWhatWasQueuedAndDropsLaterRequests)
{
    zv::ConditionFlag releasing(false);
    std::vector<zv::RefPtr<Task>> early;
    std::vector<zv::RefPtr<Task>> fromInside;
    zv::RefPtr<zv::FileManager> manager = MakeManager();
    // A raw pointer, because a counted reference held by the asking task would keep the manager
    // alive and its destructor would never start. It stays valid inside that task because the
    // destructor waits for it.
    zv::FileManager* raw = manager.Get();
    // The middle task throws, to show that a failure does not stop the others from being run.
    for (int i = 0; i < 3; ++i) {
        early.push_back(zv::NewObject<Task>(i == 1 ? std::function<void()>([] { ZV_THROW(zv::IOException()); })
                                                   : std::function<void()>([] {})));
        manager->RequestASyncTask(early.back().Get());
    }
    // Keeps asking, from the I/O thread, until the destructor has begun:
    // every task it got queued runs, the first refused one stays Idle.
    fromInside.reserve(4000);
    zv::RefPtr<Task> asker = zv::NewObject<Task>([&] {
        // Holds the task until the manager is about to be released, so its requests overlap with
        // the destructor.
        releasing.Wait();
        for (int i = 0; i < 4000; ++i) {
            fromInside.push_back(zv::NewObject<Task>());
            raw->RequestASyncTask(fromInside.back().Get());
            // The I/O thread is busy with this very task, so an accepted request cannot have run
            // yet and reads Ready. Idle therefore means that it was dropped.
            if (fromInside.back()->GetASyncIOState() == zv::ASyncIOState::Idle) {
                return;
            }
            // Gives the other thread time to enter the destructor; the loop bound ends the task
            // even if no request is ever refused.
            zv::Thread::Sleep(1);
        }
    });
    manager->RequestASyncTask(asker.Get());
    // Must come before the release: the destructor waits for the asking task, which waits for this
    // flag, so the other order would deadlock.
    releasing.SetTrue();
    // Drops the last reference. When this returns the I/O thread is done with fromInside, so it
    // can be read without a lock.
    manager = nullptr;

    for (const zv::RefPtr<Task>& task : early) {
        EXPECT_TRUE(task->GetASyncIOState() == zv::ASyncIOState::Completed ||
                    task->GetASyncIOState() == zv::ASyncIOState::Failed);
        EXPECT_EQ(1, task->GetRunCount());
    }
    EXPECT_EQ(zv::ASyncIOState::Completed, asker->GetASyncIOState());
    ASSERT_FALSE(fromInside.empty());
    EXPECT_EQ(zv::ASyncIOState::Idle, fromInside.back()->GetASyncIOState()) << "dropped";
    EXPECT_EQ(0, fromInside.back()->GetRunCount());
    // Leaves out the last element, the refused one; the vector is known not to be empty here.
    for (size_t i = 0; i + 1 < fromInside.size(); ++i) {
        EXPECT_EQ(zv::ASyncIOState::Completed, fromInside[i]->GetASyncIOState()) << i;
    }
}

}  // namespace
