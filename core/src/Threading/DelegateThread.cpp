#include "Threading/DelegateThread.h"

namespace zv {

DelegateThread::~DelegateThread()
{
    WaitForEnd();
}

void DelegateThread::Start(const Delegate<void()>& delegate)
{
    // The running body reads the delegate: replace it only once that run
    // has ended.
    Wait();
    mDelegate = delegate;
    Thread::Start();
}

void DelegateThread::Execute()
{
    if (!mDelegate.IsEmpty()) {
        mDelegate.Call();
    }
}

}  // namespace zv
