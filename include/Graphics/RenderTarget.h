#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Texture.h"

namespace zv {

// A texture the renderer draws into; the swap chain's back buffer is one
// without a device texture of its own.
class RenderTarget : public Texture
{
public:
    RenderTarget();
    ~RenderTarget() override;

    // Uses the default graphics manager.
    static RefPtr<RenderTarget> Create(const Size& size, TextureFormat format = TextureFormat::R8G8B8A8,
                                       int mipLevels = 1);

    void Initialize(GraphicsManager* manager, const Size& size, int mipLevels, TextureFormat format);
    // Registers without a device texture; the swap chain attaches one.
    void InitializeDefaultBackBuffer(GraphicsManager* manager, bool isDefaultBackBuffer);
    // zv::InvalidOperationException unless this is an empty default back
    // buffer; null is a zv::ArgumentException.
    void AttachDefaultBackBuffer(Driver::ITexture* texture);
    // zv::InvalidOperationException unless this is an attached default back
    // buffer.
    void DetachDefaultBackBuffer();
    bool IsDefaultBackBuffer() const { return mIsDefaultBackBuffer; }

    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

private:
    int mMipLevels = 1;
    bool mIsDefaultBackBuffer = false;
};

}  // namespace zv
