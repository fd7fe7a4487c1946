#pragma once

#include <memory>

namespace zv {

// A boolean that threads set, clear, test and wait for (a manual-reset
// event). A flag whose event could not be created behaves as permanently
// true, so that waiters never hang on it.
class ConditionFlag
{
public:
    ConditionFlag();
    explicit ConditionFlag(bool initial);
    virtual ~ConditionFlag();
    ConditionFlag(const ConditionFlag&) = delete;
    ConditionFlag& operator=(const ConditionFlag&) = delete;

    void SetTrue();
    void SetFalse();
    bool IsTrue() const;
    bool IsFalse() const { return !IsTrue(); }
    // Returns once the flag is true; the flag stays true afterwards.
    void Wait() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace zv
