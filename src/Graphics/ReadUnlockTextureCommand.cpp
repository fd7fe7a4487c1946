/*
 * Ends a read lock when the command executes: the device texture is unlocked, then the texture's
 * stored surface is cleared.
 */
#include "Graphics/ReadUnlockTextureCommand.h"

#include "Graphics/Device/ITexture.h"
#include "Graphics/Texture.h"

namespace zv {

void ReadUnlockTextureCommand::Create(Texture* texture)
{
    MarshalObject(texture);
    mTexture = texture;
}

void ReadUnlockTextureCommand::Execute()
{
    mTexture->GetDeviceObject()->Unlock();
    mTexture->SetLockedSurface(nullptr);
}

}  // namespace zv
