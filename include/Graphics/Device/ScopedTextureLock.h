#pragma once

namespace zv {

class Bitmap;

namespace Driver {

class ITexture;

// Locks a device texture for a block and unlocks it at the end. An unlock
// that fails while the block is left by another exception gives way to
// that one.
class ScopedTextureLock
{
public:
    // zv::ArgumentException for null.
    explicit ScopedTextureLock(ITexture* texture);
    ~ScopedTextureLock() noexcept(false);
    ScopedTextureLock(const ScopedTextureLock&) = delete;
    ScopedTextureLock& operator=(const ScopedTextureLock&) = delete;

    Bitmap* GetBitmap() const { return mBitmap; }

private:
    ITexture* mTexture;
    Bitmap* mBitmap;
    int mUncaughtExceptions;
};

}  // namespace Driver
}  // namespace zv
