#include "Graphics/Device/ScopedAccessContext.h"

#include "Graphics/Device/GraphicsDeviceBase.h"

namespace zv {
namespace Driver {

ScopedAccessContext::ScopedAccessContext(GraphicsDeviceBase* device) : mDevice(device)
{
    mDevice->mContextLock.Lock();
    try {
        mDevice->OnBeginAccessContext();
    } catch (...) {
        mDevice->mContextLock.Unlock();
        throw;
    }
}

ScopedAccessContext::~ScopedAccessContext()
{
    // The lock must go whatever the back end's end notification does.
    try {
        mDevice->OnEndAccessContext();
    } catch (...) {
        mDevice->mContextLock.Unlock();
        throw;
    }
    mDevice->mContextLock.Unlock();
}

}  // namespace Driver
}  // namespace zv
