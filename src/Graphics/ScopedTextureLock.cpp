/*
 * Locks a texture for the life of a block and unlocks it at the end, letting an unlock failure out
 * only if no new exception is already leaving.
 */
#include "Graphics/ScopedTextureLock.h"

#include "Base/Exception.h"
#include "Graphics/Texture.h"

#include <exception>

namespace zv {

ScopedTextureLock::ScopedTextureLock(Texture* texture)
    : mTexture(texture), mBitmap(nullptr), mUncaughtExceptions(std::uncaught_exceptions())
{
    if (mTexture == nullptr) {
        ZV_THROW(ArgumentException("A null texture cannot be locked."));
    }
    mBitmap = mTexture->Lock();
}

ScopedTextureLock::~ScopedTextureLock() noexcept(false)
{
    // Counts are compared, so that a lock made during another unwinding still reports.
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

}  // namespace zv
