/*
 * Holds a device's context lock for one scope, running OnBeginAccessContext after locking and
 * OnEndAccessContext before unlocking; a begin that throws unlocks here, because no destructor
 * follows.
 */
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
    mDevice->OnEndAccessContext();
    mDevice->mContextLock.Unlock();
}

}  // namespace Driver
}  // namespace zv
