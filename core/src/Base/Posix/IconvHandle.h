/*
 * Owns an iconv descriptor for its lifetime; opening may fail, so IsValid comes before Get or
 * ResetState.
 */
#pragma once

#include <iconv.h>

namespace zv::detail {

// One iconv conversion descriptor, closed with its owner.
class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (IsValid()) {
            iconv_close(mHandle);
        }
    }
    // A copy would close the same descriptor twice.
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool IsValid() const { return mHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return mHandle; }
    // Null buffers return the descriptor to its initial shift state.
    void ResetState() { iconv(mHandle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t mHandle;
};

}  // namespace zv::detail
