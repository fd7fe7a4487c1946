#pragma once

#include "Base/Atomic.h"

#include <string>
#include <utility>

namespace zv::detail {

// The shared body of a string value. Its count is interlocked, so copies of
// one string may live on different threads. The one empty body per
// character type is never counted and never freed by a release.
template <typename TChar>
class GenericStringCore
{
public:
    explicit GenericStringCore(std::basic_string<TChar>&& text) : mStr(std::move(text)), mRefCount(1) {}
    GenericStringCore(const GenericStringCore&) = delete;
    GenericStringCore& operator=(const GenericStringCore&) = delete;

    const TChar* GetText() const { return mStr.c_str(); }
    int GetLength() const { return static_cast<int>(mStr.size()); }
    // Only a handle that holds the body alone may write through this.
    std::basic_string<TChar>& GetString() { return mStr; }
    int32_t GetRefCount() const { return mRefCount.Get(); }

    bool IsSharedEmpty() const { return this == GetSharedEmpty(); }
    bool IsShared() const { return IsSharedEmpty() || mRefCount.Get() > 1; }
    void AddRef()
    {
        if (!IsSharedEmpty()) {
            mRefCount.Increment();
        }
    }
    void Release()
    {
        if (!IsSharedEmpty() && mRefCount.Decrement() < 1) {
            delete this;
        }
    }

    static GenericStringCore* GetSharedEmpty();

private:
    GenericStringCore() : mRefCount(1) {}
    ~GenericStringCore() = default;

    std::basic_string<TChar> mStr;
    Atomic mRefCount;
};

}  // namespace zv::detail
