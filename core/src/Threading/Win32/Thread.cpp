/*
 * Starts and joins threads through the C runtime and Win32. The new thread receives the Thread
 * object itself and passes it to Thread::Run.
 */
#include "Threading/Thread.h"

#include <process.h>
#include <windows.h>

namespace zv {

struct Thread::Handle
{
    HANDLE thread = nullptr;
};

namespace detail {

struct ThreadEntry
{
    static unsigned __stdcall Run(void* argument)
    {
        Thread::Run(static_cast<Thread*>(argument));
        return 0;
    }
};

}  // namespace detail

void Thread::HandleDeleter::operator()(Handle* handle) const
{
    delete handle;
}

bool Thread::StartNative()
{
    unsigned id = 0;
    // _beginthreadex returns 0 on failure, and its handle stays open after the thread ends.
    uintptr_t thread = _beginthreadex(nullptr, 0, detail::ThreadEntry::Run, this, 0, &id);
    if (thread == 0) {
        return false;
    }
    mHandle.reset(new Handle());
    mHandle->thread = reinterpret_cast<HANDLE>(thread);
    mThreadId = id;
    return true;
}

void Thread::JoinNative()
{
    WaitForSingleObject(mHandle->thread, INFINITE);
    // Closing belongs to the join, since deleting the Handle struct does not close the system
    // handle.
    CloseHandle(mHandle->thread);
    mHandle->thread = nullptr;
}

uint32_t Thread::GetCurrentThreadId()
{
    return ::GetCurrentThreadId();
}

void Thread::Sleep(uint32_t milliseconds)
{
    ::Sleep(milliseconds);
}

}  // namespace zv
