#include "IO/ASyncIOObject.h"

#include "IO/FileManager.h"

#include <new>

namespace zv {

ASyncIOObject::ASyncIOObject() = default;

ASyncIOObject::~ASyncIOObject() = default;

const Exception* ASyncIOObject::GetASyncIOException() const
{
    return mState.load() == ASyncIOState::Failed ? mException.get() : nullptr;
}

void ASyncIOObject::InvokeIOProc(bool isASync, FileManager* fileManager)
{
    if (isASync) {
        if (fileManager == nullptr) {
            ZV_THROW(ArgumentException("fileManager is null"));
        }
        fileManager->RequestASyncTask(this);
        return;
    }
    // A queued item runs on the I/O thread; running it here as well would
    // run it twice at once.
    if (mState.load() != ASyncIOState::Idle) {
        ZV_THROW(InvalidOperationException());
    }
    SetState(ASyncIOState::Processing);
    try {
        OnASyncIOProc();
    } catch (...) {
        SetState(ASyncIOState::Failed);
        throw;
    }
    SetState(ASyncIOState::Completed);
}

void ASyncIOObject::SetFailed(const Exception* failure)
{
    if (failure != nullptr) {
        try {
            mException.reset(failure->Copy());
        } catch (const std::bad_alloc&) {
            // Without memory for the copy the item still ends Failed, as a
            // failure of unknown kind.
        }
    }
    SetState(ASyncIOState::Failed);
}

}  // namespace zv
