/*
 * Implements the flag as a Win32 event. If the event could not be created, the flag reads as true
 * and Wait returns at once rather than blocking.
 */
#include "Threading/ConditionFlag.h"

#include <windows.h>

namespace zv {

struct ConditionFlag::Impl
{
    HANDLE event = nullptr;
};

ConditionFlag::ConditionFlag() : ConditionFlag(false) {}

ConditionFlag::ConditionFlag(bool initial) : mImpl(std::make_unique<Impl>())
{
    // TRUE asks for a manual-reset event: it stays signalled for all waiters until SetFalse, where
    // an auto-reset event would release just one.
    mImpl->event = CreateEventA(nullptr, TRUE, initial ? TRUE : FALSE, nullptr);
}

ConditionFlag::~ConditionFlag()
{
    if (mImpl->event != nullptr) {
        CloseHandle(mImpl->event);
        mImpl->event = nullptr;
    }
}

void ConditionFlag::SetTrue()
{
    if (mImpl->event != nullptr) {
        SetEvent(mImpl->event);
    }
}

void ConditionFlag::SetFalse()
{
    if (mImpl->event != nullptr) {
        ResetEvent(mImpl->event);
    }
}

bool ConditionFlag::IsTrue() const
{
    if (mImpl->event == nullptr) {
        return true;
    }
    return WaitForSingleObject(mImpl->event, 0) == WAIT_OBJECT_0;
}

void ConditionFlag::Wait() const
{
    if (mImpl->event != nullptr) {
        WaitForSingleObject(mImpl->event, INFINITE);
    }
}

}  // namespace zv
