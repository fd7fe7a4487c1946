#pragma once

namespace zv {
namespace Driver {

class GraphicsDeviceBase;

// Holds a device's context lock for a block, with the device's begin and
// end notifications inside it; the lock goes also when an exception leaves
// the block.
class ScopedAccessContext
{
public:
    explicit ScopedAccessContext(GraphicsDeviceBase* device);
    ~ScopedAccessContext();
    ScopedAccessContext(const ScopedAccessContext&) = delete;
    ScopedAccessContext& operator=(const ScopedAccessContext&) = delete;

private:
    GraphicsDeviceBase* mDevice;
};

}  // namespace Driver
}  // namespace zv
