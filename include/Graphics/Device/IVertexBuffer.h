#pragma once

#include "Graphics/Device/IDeviceObject.h"

#include <cstddef>

namespace zv {
namespace Driver {

class IVertexBuffer : public IDeviceObject
{
public:
    // Vertex stride × vertex count.
    virtual size_t GetByteCount() const = 0;
    virtual void SetSubData(size_t offset, const void* data, size_t dataBytes) = 0;
    // The whole vertex storage, writable until Unlock.
    virtual void* Lock() = 0;
    virtual void Unlock() = 0;
};

}  // namespace Driver
}  // namespace zv
