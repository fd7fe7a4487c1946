#pragma once

#include "Graphics/RenderingCommand.h"

namespace zv {

class Texture;

// Ends what ReadLockTextureCommand began.
class ReadUnlockTextureCommand : public RenderingCommand
{
public:
    void Create(Texture* texture);
    void Execute() override;

private:
    Texture* mTexture = nullptr;
};

}  // namespace zv
