#pragma once

#include "Base/Size.h"
#include "Graphics/Device/IDeviceObject.h"

namespace zv {
namespace Driver {

class ITexture;

class ISwapChain : public IDeviceObject
{
public:
    // The colour buffer the front end renders into; borrowed.
    virtual ITexture* GetBackBuffer() = 0;
    // A back end may apply the new size only at the next device reset.
    virtual void Resize(const Size& size) = 0;
    // Shows the frame, then the device collects the objects only its list
    // still holds.
    virtual void Present(ITexture* colorBuffer) = 0;
};

}  // namespace Driver
}  // namespace zv
