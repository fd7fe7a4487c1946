#pragma once

#include "Base/Exception.h"
#include "Base/RefObject.h"
#include "IO/ASyncIOState.h"

#include <atomic>
#include <memory>

namespace zv {

class FileManager;

// A piece of work that runs once, on the file manager's I/O thread or on
// the caller's. The owner polls the state; the failure of an asynchronous
// run is kept as a copy for it.
class ASyncIOObject : public RefObject
{
public:
    ASyncIOObject();
    ~ASyncIOObject() override;

    // Read by polling threads while the I/O thread writes them: a reader
    // that sees Failed also sees the failure, which is stored first.
    ASyncIOState GetASyncIOState() const { return mState.load(); }
    // The engine exception of a failed asynchronous run; null for a
    // failure of another kind and for every other state.
    const Exception* GetASyncIOException() const;

    // With isASync, queues the item on fileManager's I/O thread. Otherwise
    // runs it at once and lets its failure propagate (nothing is kept).
    // zv::InvalidOperationException for an item that is not Idle.
    void InvokeIOProc(bool isASync, FileManager* fileManager);

protected:
    // Does the work; failure is reported by throwing.
    virtual void OnASyncIOProc() = 0;

private:
    friend class FileManager;

    void SetState(ASyncIOState state) { mState.store(state); }
    // Keeps a copy of an engine failure, then sets Failed.
    void SetFailed(const Exception* failure);

    std::atomic<ASyncIOState> mState{ASyncIOState::Idle};
    // Written by the thread that runs the item before it sets Failed.
    std::unique_ptr<Exception> mException;
};

}  // namespace zv
