#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Texture.h"

namespace zv {

// The depth and stencil surface of a render pass.
class DepthBuffer : public Texture
{
public:
    DepthBuffer();
    ~DepthBuffer() override;

    // Uses the default graphics manager.
    static RefPtr<DepthBuffer> Create(const Size& size, TextureFormat format = TextureFormat::D24S8);

    void Initialize(GraphicsManager* manager, const Size& size, TextureFormat format);

    void OnChangeDevice(Driver::IGraphicsDevice* device) override;
};

}  // namespace zv
