#pragma once

#include "Graphics/RenderingCommand.h"

namespace zv {

class Texture;

// Locks a render target on the rendering thread and hands its pixels to
// the texture; the list keeps the texture until it is reset.
class ReadLockTextureCommand : public RenderingCommand
{
public:
    void Create(Texture* texture);
    void Execute() override;

private:
    Texture* mTexture = nullptr;
};

}  // namespace zv
