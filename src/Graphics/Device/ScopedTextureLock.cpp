#include "Graphics/Device/ScopedTextureLock.h"

#include "Base/Exception.h"
#include "Graphics/Device/ITexture.h"

#include <exception>

namespace zv {
namespace Driver {

ScopedTextureLock::ScopedTextureLock(ITexture* texture)
    : mTexture(texture), mBitmap(nullptr), mUncaughtExceptions(std::uncaught_exceptions())
{
    if (mTexture == nullptr) {
        ZV_THROW(ArgumentException("A null device texture cannot be locked."));
    }
    mBitmap = mTexture->Lock();
}

ScopedTextureLock::~ScopedTextureLock() noexcept(false)
{
    if (std::uncaught_exceptions() > mUncaughtExceptions) {
        try {
            mTexture->Unlock();
        } catch (const Exception&) {
            // The exception already leaving the block is the one to report.
        }
        return;
    }
    mTexture->Unlock();
}

}  // namespace Driver
}  // namespace zv
