#pragma once

#include "Base/Size.h"
#include "Graphics/Device/IDeviceObject.h"
#include "Graphics/Device/TextureType.h"
#include "Graphics/SamplerState.h"
#include "Graphics/TextureFormat.h"

#include <cstddef>

namespace zv {

struct Point;
class Bitmap;

namespace Driver {

class ITexture : public IDeviceObject
{
public:
    virtual TextureType GetTextureType() const = 0;
    // What the device really gave the texture; may differ from the request.
    virtual TextureFormat GetTextureFormat() const = 0;
    virtual const Size& GetSize() const = 0;
    // The size the device allocated, after any rounding.
    virtual const Size& GetRealSize() const = 0;
    // Depth buffers and back buffers refuse it (zv::InvalidOperationException).
    virtual void SetSamplerState(const SamplerState& state) = 0;
    // Writes a block of dataBitmapSize pixels at point into level 0; only
    // Normal textures accept it.
    virtual void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) = 0;
    // The pixels of level 0 as a bitmap valid until Unlock; depth buffers
    // refuse it.
    virtual Bitmap* Lock() = 0;
    virtual void Unlock() = 0;
};

}  // namespace Driver
}  // namespace zv
