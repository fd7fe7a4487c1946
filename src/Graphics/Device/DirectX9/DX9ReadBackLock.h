#pragma once

#include "Device/DirectX9/DX9TextureBase.h"

namespace zv {
namespace Driver {
namespace detail {

// A CPU copy of a default-pool surface, for the locks of render targets and
// back buffers: read back through a system-memory surface.
class ReadBackLock
{
public:
    ReadBackLock() = default;
    ~ReadBackLock() { Unlock(); }
    ReadBackLock(const ReadBackLock&) = delete;
    ReadBackLock& operator=(const ReadBackLock&) = delete;

    Bitmap* Lock(IDirect3DDevice9* device, IDirect3DSurface9* surface, TextureFormat format);
    void Unlock();

private:
    IDirect3DSurface9* mLockedSurface = nullptr;
    LockedPixels mPixels;
};

}  // namespace detail
}  // namespace Driver
}  // namespace zv
