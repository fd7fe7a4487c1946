/*
 * Forwards the frame clock's tick reading and sleep to Environment and Thread, keeping no state.
 */
#include "Game/SystemFrameClock.h"

#include "Base/Environment.h"
#include "Threading/Thread.h"

namespace zv {

uint64_t SystemFrameClock::GetTickCount()
{
    return Environment::GetTickCount();
}

void SystemFrameClock::Sleep(uint32_t milliseconds)
{
    Thread::Sleep(milliseconds);
}

}  // namespace zv
