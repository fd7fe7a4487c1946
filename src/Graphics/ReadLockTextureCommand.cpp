/*
 * Locks the device texture when the command executes and leaves the resulting surface in the
 * texture object for readers.
 */
#include "Graphics/ReadLockTextureCommand.h"

#include "Graphics/Device/ITexture.h"
#include "Graphics/Texture.h"

namespace zv {

void ReadLockTextureCommand::Create(Texture* texture)
{
    MarshalObject(texture);
    mTexture = texture;
}

void ReadLockTextureCommand::Execute()
{
    mTexture->SetLockedSurface(mTexture->GetDeviceObject()->Lock());
}

}  // namespace zv
