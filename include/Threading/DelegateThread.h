#pragma once

#include "Base/Delegate.h"
#include "Threading/Thread.h"

namespace zv {

// A thread that runs a delegate instead of a subclass body.
class DelegateThread : public Thread
{
public:
    DelegateThread() = default;
    ~DelegateThread() override;

    // Waits for the previous run (raising its exception), then runs a copy
    // of `delegate`; an empty delegate makes a thread that ends at once.
    void Start(const Delegate<void()>& delegate);

protected:
    void Execute() override;

private:
    Delegate<void()> mDelegate;
};

}  // namespace zv
