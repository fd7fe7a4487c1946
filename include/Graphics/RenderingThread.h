#pragma once

#include "Base/Exception.h"
#include "Base/Queue.h"
#include "Threading/ConditionFlag.h"
#include "Threading/Mutex.h"
#include "Threading/Thread.h"

#include <memory>

namespace zv {

class RenderingCommandList;

namespace Driver {
class IGraphicsDevice;
class IRenderer;
}  // namespace Driver

// The thread that runs every pushed command list on the device, in push
// order. The first failure is stored: later lists are only reset, and each
// push raises the failure again on the pushing thread. Every list it was
// handed is reset in the end, run or not: also after a failure, and when
// the thread ends (a thread that could not bind the device ends at once),
// so a wait for a list's idle flag always returns.
class RenderingThread : public Thread
{
public:
    RenderingThread();
    ~RenderingThread() override;

    void Initialize(Driver::IGraphicsDevice* device);
    // Queues the list with one reference of the queue's own, then raises a
    // stored failure as a zv::Exception; the list stays queued then. A
    // thread that has ended resets the list at once instead and raises its
    // failure with its own class (zv::InvalidOperationException without
    // one).
    void PushRender(RenderingCommandList* list);
    bool IsRunning() const { return mRunning.IsTrue(); }
    // Returns once the queue has run dry (or the thread has ended).
    void WaitIdle();
    // Returns true once flag is set, false once a failure is stored or the
    // thread has ended without it: a wait for work that a failure keeps
    // from ever running cannot hang.
    bool WaitForFlagOrFailure(const ConditionFlag& flag);
    // Returns once the thread has reset the list, then raises the stored
    // failure with its own class: a failure of the list's own commands, or
    // of the device binding, reaches the waiting thread.
    void WaitForReset(RenderingCommandList* list);
    bool HasFailure();
    // Raises the stored failure as its own class; returns without one.
    void RethrowFailure();
    // Runs what is queued, ends the thread and resets what is left.
    void Dispose();

protected:
    void Execute() override;

private:
    void StoreCurrentFailure();
    void RunQueue();
    // Resets every queued list; the caller holds mQueueLock.
    void ResetQueuedListsLocked();
    void ResetQueuedLists();
    // Under mQueueLock: no list is queued any more, and later pushes are
    // reset at once.
    void EndQueue();
    [[noreturn]] void RaiseEnded();

    Driver::IGraphicsDevice* mDevice;
    Driver::IRenderer* mRenderer;
    Mutex mQueueLock;
    Queue<RenderingCommandList*> mQueue;  // guarded by mQueueLock
    // Set by pushes and cleared by the thread, both under mQueueLock.
    ConditionFlag mRunning;
    ConditionFlag mEndRequested;
    std::unique_ptr<Exception> mFailure;  // guarded by mQueueLock
    bool mEnded = false;                  // guarded by mQueueLock
};

}  // namespace zv
