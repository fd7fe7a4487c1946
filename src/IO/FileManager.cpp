/*
 * Finds files by asking a list of archives in order, and runs queued I/O tasks one at a time on
 * its own thread. The first archive that has a path wins. RequestASyncTask queues a task,
 * Thread_ASyncProc takes it out, and RunTask leaves the outcome in the task's state.
 * mTaskQueueLock covers the queue, the end flag and the changes to the empty event. Registration
 * must not overlap with lookups, which read the list without a lock.
 */
#include "IO/FileManager.h"

#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Base/Logger.h"
#include "IO/Archive.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/Thread.h"

#include <utility>

namespace zv {

namespace {

// The I/O thread polls; no event wakes it early.
constexpr uint32_t PollInterval = 10;

template<typename TChar>
PathName ToPath(const TChar* filePath)
{
    if (filePath == nullptr) {
        ZV_THROW(ArgumentException("filePath is null"));
    }
    return PathName(filePath);
}

}  // namespace

FileManager::FileManager(const ConfigData& configData)
    : mFileAccessPriority(configData.accessPriority),
      mDummyArchive(NewObject<DummyArchive>()),
      mEndRequested(false),
      mIsASyncTaskListEmpty(true)
{
    mArchiveList.Add(mDummyArchive);
    // Started last, because the thread uses the queue, its lock and both flags at once.
    mASyncIOThread.Start(CreateDelegate(this, &FileManager::Thread_ASyncProc));
}

FileManager::~FileManager()
{
    {
        MutexScopedLock lock(mTaskQueueLock);
        // Set under the queue lock, so a request either got in before the flag and still runs, or
        // sees the flag and is dropped.
        mEndRequested.SetTrue();
    }
    try {
        // The loop ends only with an empty queue, so this also waits for tasks still queued.
        mASyncIOThread.Wait();
    } catch (const Exception& e) {
        // The loop catches every task's failure; whatever ended it early
        // cannot leave a destructor.
        Logger::WriteLine(Logger::Error, "the file manager's I/O thread failed: %s", e.GetMessage());
    }
    mTaskQueue.Clear();
    mArchiveList.Clear();
    mDummyArchive = nullptr;
}

void FileManager::RegisterArchive(const PathName& filePath, const String& password)
{
    MutexScopedLock lock(mArchiveListLock);
    RefPtr<Archive> archive = NewObject<Archive>();
    // Opened before it is added: a package that throws never enters the list.
    archive->Open(filePath, password);
    mArchiveList.Add(archive);
    RefreshArchiveList();
    Logger::WriteLine(Logger::Info, "archive registered: %s (%d entries)", filePath.c_str(),
                      static_cast<int>(archive->GetEntries().size()));
}

void FileManager::RefreshArchiveList()
{
    // Add has just put a package behind the loose files, so their entry is taken out and placed
    // anew. With packages A and B, DirectoryFirst gives loose files, A, B, and ArchiveFirst gives
    // A, B, loose files.
    mArchiveList.Remove(mDummyArchive);
    switch (mFileAccessPriority) {
    case FileAccessPriority::DirectoryFirst:
        mArchiveList.Insert(0, mDummyArchive);
        break;
    case FileAccessPriority::ArchiveFirst:
        mArchiveList.Add(mDummyArchive);
        break;
    default:
        break;
    }
}

bool FileManager::ExistsFile(const char* filePath)
{
    return ExistsFile(ToPath(filePath));
}

bool FileManager::ExistsFile(const WChar* filePath)
{
    return ExistsFile(ToPath(filePath));
}

// Lookups read the list as const, so that they never detach its core: they
// run on several threads without a lock.
bool FileManager::ExistsFile(const PathName& filePath)
{
    for (const RefPtr<IArchive>& archive : std::as_const(mArchiveList)) {
        if (archive->ExistsFile(filePath)) {
            return true;
        }
    }
    return false;
}

RefPtr<Stream> FileManager::CreateFileStream(const char* filePath, bool isDeferring)
{
    return CreateFileStream(ToPath(filePath), isDeferring);
}

RefPtr<Stream> FileManager::CreateFileStream(const WChar* filePath, bool isDeferring)
{
    return CreateFileStream(ToPath(filePath), isDeferring);
}

RefPtr<Stream> FileManager::CreateFileStream(const PathName& filePath, bool isDeferring)
{
    const PathName canonical = filePath.CanonicalizePath();
    RefPtr<Stream> stream;
    for (const RefPtr<IArchive>& archive : std::as_const(mArchiveList)) {
        if (archive->TryCreateStream(canonical, &stream, isDeferring)) {
            return stream;
        }
    }
    ZV_THROW(FileNotFoundException("%s", canonical.c_str()));
}

void FileManager::RequestASyncTask(ASyncIOObject* task)
{
    if (task == nullptr) {
        ZV_THROW(ArgumentException("task is null"));
    }
    MutexScopedLock lock(mTaskQueueLock);
    if (mEndRequested.IsTrue()) {
        return;
    }
    // The state turns Ready under this same lock, so a task cannot be queued twice.
    if (task->GetASyncIOState() != ASyncIOState::Idle) {
        ZV_THROW(InvalidOperationException());
    }
    mTaskQueue.Add(RefPtr<ASyncIOObject>(task, true));
    task->SetState(ASyncIOState::Ready);
    mIsASyncTaskListEmpty.SetFalse();
}

void FileManager::WaitForAllASyncTask()
{
    // A task must not call this: the event is set by the thread that runs the task, and only after
    // the task returns.
    mIsASyncTaskListEmpty.Wait();
}

void FileManager::Thread_ASyncProc()
{
    for (;;) {
        RefPtr<ASyncIOObject> task;
        {
            MutexScopedLock lock(mTaskQueueLock);
            if (mEndRequested.IsTrue() && mTaskQueue.IsEmpty()) {
                return;
            }
            if (!mTaskQueue.IsEmpty()) {
                // This reference keeps the task alive once it has left the queue.
                task = mTaskQueue[0];
                mTaskQueue.RemoveAt(0);
                task->SetState(ASyncIOState::Processing);
            }
        }
        if (task) {
            // Runs outside the lock, so other threads, and the task itself, can queue more work
            // meanwhile.
            RunTask(task.Get());
            // Released before the event is set, so a woken waiter does not find the thread still
            // holding the task.
            task = nullptr;
        }
        {
            MutexScopedLock lock(mTaskQueueLock);
            if (mTaskQueue.IsEmpty()) {
                mIsASyncTaskListEmpty.SetTrue();
            }
        }
        // The pause follows a task as well as an idle turn: of five queued tasks, the last starts
        // after four pauses.
        Thread::Sleep(PollInterval);
    }
}

// A failing task never stops the thread: the failure stays with the task.
void FileManager::RunTask(ASyncIOObject* task)
{
    try {
        task->OnASyncIOProc();
        task->SetState(ASyncIOState::Completed);
    } catch (const Exception& e) {
        task->SetFailed(&e);
    } catch (...) {
        // A failure that is not an Exception has nothing to copy, so the task just ends Failed.
        task->SetFailed(nullptr);
    }
}

}  // namespace zv
