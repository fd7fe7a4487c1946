/*
 * Declares a swap chain that owns a reference to one back buffer texture for its whole life;
 * Resize changes that texture in place, so a pointer from GetBackBuffer stays the same.
 */
#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Device/ISwapChain.h"

namespace zv {
namespace Driver {

class NullGraphicsDevice;
class NullTexture;

class NullSwapChain : public ISwapChain
{
public:
    NullSwapChain(NullGraphicsDevice* device, const Size& size);
    // Defined in the source file, where NullTexture is a complete type for releasing mBackBuffer.
    ~NullSwapChain() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    ITexture* GetBackBuffer() override;
    void Resize(const Size& size) override;
    void Present(ITexture* colorBuffer) override;

private:
    NullGraphicsDevice* mDevice;  // outlives its objects
    RefPtr<NullTexture> mBackBuffer;
};

}  // namespace Driver
}  // namespace zv
