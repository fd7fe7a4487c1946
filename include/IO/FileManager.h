#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "IO/ASyncIOObject.h"
#include "IO/DummyArchive.h"
#include "IO/FileAccessPriority.h"
#include "IO/IArchive.h"
#include "IO/PathName.h"
#include "IO/Stream.h"
#include "Text/GenericString.h"
#include "Threading/ConditionFlag.h"
#include "Threading/DelegateThread.h"
#include "Threading/Mutex.h"

namespace zv {

// The engine's one way to its asset files: an ordered search list of
// archive packages and the plain file system, and an I/O thread that runs
// queued work items one at a time.
//
// Archives are registered during start-up, before any other thread looks
// files up; lookups therefore read the search list without a lock. The two
// locks are never held together.
class FileManager : public RefObject
{
public:
    struct ConfigData
    {
        // Values other than ArchiveFirst and DirectoryFirst act as
        // ArchiveOnly.
        FileAccessPriority accessPriority = FileAccessPriority::DirectoryFirst;
    };

    // Starts the I/O thread. Until the first registration the search list
    // holds the plain file system alone, whatever the priority.
    explicit FileManager(const ConfigData& configData);
    // Runs every task still queued, then ends the I/O thread.
    ~FileManager() override;

    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Opens the package and appends it to the search list, re-placing the
    // plain file system by the priority. What Archive::Open throws leaves
    // the search list unchanged.
    void RegisterArchive(const PathName& filePath, const String& password);

    // Whether a source in search order has the file. Null:
    // zv::ArgumentException.
    bool ExistsFile(const char* filePath);
    bool ExistsFile(const WChar* filePath);
    bool ExistsFile(const PathName& filePath);

    // The first source's stream for the canonical path. No source has it:
    // zv::FileNotFoundException with the canonical path. Null:
    // zv::ArgumentException.
    RefPtr<Stream> CreateFileStream(const char* filePath, bool isDeferring = false);
    RefPtr<Stream> CreateFileStream(const WChar* filePath, bool isDeferring = false);
    RefPtr<Stream> CreateFileStream(const PathName& filePath, bool isDeferring = false);

    // Queues an Idle task for the I/O thread; zv::InvalidOperationException
    // for any other state, the queue unchanged. Dropped, the task left
    // Idle, once shut-down has begun.
    void RequestASyncTask(ASyncIOObject* task);
    // Blocks until every queued task has run.
    void WaitForAllASyncTask();

    FileAccessPriority GetFileAccessPriority() const { return mFileAccessPriority; }
    // The sources in search order.
    const Array<RefPtr<IArchive>>& GetArchiveList() const { return mArchiveList; }

private:
    void RefreshArchiveList();
    void Thread_ASyncProc();
    static void RunTask(ASyncIOObject* task);

    FileAccessPriority mFileAccessPriority;
    Array<RefPtr<IArchive>> mArchiveList;  // written under mArchiveListLock during start-up only
    RefPtr<DummyArchive> mDummyArchive;
    Mutex mArchiveListLock;
    Array<RefPtr<ASyncIOObject>> mTaskQueue;  // guarded by mTaskQueueLock; oldest first
    Mutex mTaskQueueLock;
    // Set under mTaskQueueLock, so that no task is queued after the I/O
    // thread has decided to end.
    ConditionFlag mEndRequested;
    ConditionFlag mIsASyncTaskListEmpty;  // set and cleared under mTaskQueueLock
    DelegateThread mASyncIOThread;  // last, so that it ends before the rest goes
};

}  // namespace zv
