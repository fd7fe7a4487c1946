#pragma once

#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/Device/IDeviceObject.h"
#include "Graphics/IndexBufferFormat.h"

#include <cstddef>

namespace zv {
namespace Driver {

class IIndexBuffer : public IDeviceObject
{
public:
    virtual IndexBufferFormat GetFormat() const = 0;
    virtual DeviceResourceUsage GetUsage() const = 0;
    virtual void SetSubData(size_t offset, const void* data, size_t dataBytes) = 0;
    // Fills both: the index storage and its size in bytes.
    virtual void Lock(void** lockedBuffer, size_t* lockedSize) = 0;
    virtual void Unlock() = 0;
};

}  // namespace Driver
}  // namespace zv
