/*
 * Runs queued command lists on a thread of its own, in the order they were pushed. mQueueLock
 * guards the queue, the stored failure and the ended flag, while each list's own flags tell
 * waiters when it may be used again. The first failure is kept: lists taken after it are reset
 * without running, and it is thrown to callers that push or wait for a list. A queued list holds
 * one reference from the push until it has been reset.
 */
#include "Graphics/RenderingThread.h"

#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/RenderingCommandList.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/ThreadException.h"

#include <cstring>
#include <exception>

namespace zv {

RenderingThread::RenderingThread()
    : mDevice(nullptr), mRenderer(nullptr), mRunning(false), mEndRequested(false)
{
}

RenderingThread::~RenderingThread()
{
    // The body must not outlive the members it uses.
    {
        // Both flags change under the lock that the loop holds while it finds the queue empty:
        // afterwards it either sees the end request or finds mRunning raised and does not sleep.
        MutexScopedLock lock(mQueueLock);
        mEndRequested.SetTrue();
        mRunning.SetTrue();
    }
    WaitForEnd();
    ResetQueuedLists();
}

void RenderingThread::Initialize(Driver::IGraphicsDevice* device)
{
    if (device == nullptr) {
        ZV_THROW(ArgumentException("The rendering thread needs a device."));
    }
    mDevice = device;
    mRenderer = device->GetRenderer();
}

void RenderingThread::PushRender(RenderingCommandList* list)
{
    if (list == nullptr) {
        ZV_THROW(ArgumentException("A null command list cannot be pushed."));
    }
    {
        MutexScopedLock lock(mQueueLock);
        if (!mEnded) {
            // The lock keeps the thread from taking the list before its flags and its reference
            // are set.
            mQueue.Enqueue(list);
            list->GetQueuedFlag().SetTrue();
            list->GetIdleFlag().SetFalse();
            list->AddRef();
            mRunning.SetTrue();
            // The list is already queued when this throws: the thread still resets and releases
            // it, so the caller must not.
            if (mFailure != nullptr) {
                // The base class whatever the stored one's, with its message,
                // position and trace: thrown as it is, not re-positioned here.
                Exception copy(*mFailure);
                // Copying to the base class can lose a message that a derived class supplies
                // through GetMessage. It is added only when lost, so it does not appear twice.
                if (copy.GetMessage()[0] == '\0' && std::strcmp(mFailure->GetMessage(), "") != 0) {
                    copy.AppendMessage(mFailure->GetMessage());
                }
                throw copy;
            }
            return;
        }
    }
    // Nothing would ever run or reset the list: it is reset here, so that
    // whoever waits for it does not wait for ever.
    list->PostExecute();
    list->GetQueuedFlag().SetFalse();
    list->GetIdleFlag().SetTrue();
    RethrowFailure();
    RaiseEnded();
}

void RenderingThread::WaitIdle()
{
    // The loop lowers mRunning only when it finds the queue empty, which is after the last list
    // was reset.
    while (mRunning.IsTrue() && !IsFinished()) {
        Thread::Sleep(1);
    }
}

void RenderingThread::WaitForReset(RenderingCommandList* list)
{
    if (list == nullptr) {
        ZV_THROW(ArgumentException("A null command list cannot be waited for."));
    }
    list->WaitForIdle();
    // The failure is stored before the idle flag goes up, so a list that failed reports it to its
    // own waiter.
    RethrowFailure();
}

void RenderingThread::RaiseEnded()
{
    ZV_THROW(InvalidOperationException("The rendering thread has ended."));
}

bool RenderingThread::HasFailure()
{
    MutexScopedLock lock(mQueueLock);
    return mFailure != nullptr;
}

void RenderingThread::RethrowFailure()
{
    std::unique_ptr<Exception> failure;
    {
        MutexScopedLock lock(mQueueLock);
        if (mFailure == nullptr) {
            return;
        }
        // Copied under the lock but thrown outside it. The stored failure stays, so later callers
        // get it too.
        failure.reset(mFailure->Copy());
    }
    failure->Rethrow();
}

bool RenderingThread::WaitForFlagOrFailure(const ConditionFlag& flag)
{
    while (!flag.IsTrue()) {
        if (HasFailure() || IsFinished()) {
            // Read once more, since the flag may have gone up between the loop's test and the
            // check for a failure.
            return flag.IsTrue();
        }
        Thread::Sleep(1);
    }
    return true;
}

// Must be called from a catch block: the bare throw raises the current exception again to sort it
// by type, and with none active the program would terminate.
void RenderingThread::StoreCurrentFailure()
{
    std::unique_ptr<Exception> failure;
    try {
        throw;
    } catch (const Exception& e) {
        failure.reset(e.Copy());
    } catch (const std::exception& e) {
        failure = std::make_unique<ThreadException>();
        failure->AppendMessage(e.what());
    } catch (...) {
        failure = std::make_unique<ThreadException>();
    }
    MutexScopedLock lock(mQueueLock);
    if (mFailure == nullptr) {
        mFailure = std::move(failure);
    }
}

void RenderingThread::Execute()
{
    bool attached = false;
    try {
        mDevice->AttachRenderingThread();
        attached = true;
    } catch (...) {
        // Without the device nothing can run: the failure is stored and the
        // thread ends, resetting what it was handed.
        StoreCurrentFailure();
    }
    if (attached) {
        RunQueue();
        try {
            mDevice->DetachRenderingThread();
        } catch (...) {
            StoreCurrentFailure();
        }
    }
    EndQueue();
}

void RenderingThread::RunQueue()
{
    for (;;) {
        RenderingCommandList* list = nullptr;
        bool failed = false;
        {
            MutexScopedLock lock(mQueueLock);
            if (mQueue.IsEmpty()) {
                mRunning.SetFalse();
            } else {
                mQueue.Dequeue(&list);
            }
            failed = mFailure != nullptr;
        }
        if (list == nullptr) {
            // Tested only when the queue is empty, so lists pushed before the end request are
            // still handled.
            if (mEndRequested.IsTrue()) {
                return;
            }
            mRunning.Wait();
            continue;
        }
        if (!failed) {
            try {
                list->Execute(mDevice);
            } catch (...) {
                // Any failure, the engine's or not, leaves the loop running,
                // so that the flags and the device binding stay sound.
                StoreCurrentFailure();
            }
        }
        // The idle flag is the hand-over: it goes up after the last touch.
        list->PostExecute();
        list->GetQueuedFlag().SetFalse();
        list->GetIdleFlag().SetTrue();
        // Gives back the reference taken in PushRender, which kept the list alive after the idle
        // flag went up.
        list->Release();
    }
}

// Under the one lock a push either lands before this and is reset here, or sees mEnded and resets
// its list itself.
void RenderingThread::EndQueue()
{
    MutexScopedLock lock(mQueueLock);
    mEnded = true;
    ResetQueuedListsLocked();
}

void RenderingThread::Dispose()
{
    {
        MutexScopedLock lock(mQueueLock);
        mEndRequested.SetTrue();
        mRunning.SetTrue();
    }
    Wait();
    ResetQueuedLists();
}

void RenderingThread::ResetQueuedLists()
{
    MutexScopedLock lock(mQueueLock);
    ResetQueuedListsLocked();
}

// The caller must hold mQueueLock.
void RenderingThread::ResetQueuedListsLocked()
{
    RenderingCommandList* list = nullptr;
    while (!mQueue.IsEmpty()) {
        mQueue.Dequeue(&list);
        list->PostExecute();
        list->GetQueuedFlag().SetFalse();
        list->GetIdleFlag().SetTrue();
        list->Release();
    }
    mRunning.SetFalse();
}

}  // namespace zv
