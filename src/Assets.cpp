/*
 * Forwards texture loading to the global AssetsManager, which must have been initialised first;
 * without one the call throws.
 */
#include "Engine/Assets.h"

#include "Base/Exception.h"
#include "Engine/AssetsManager.h"
#include "Graphics/Texture2D.h"

namespace zv {

RefPtr<Texture2D> Assets::LoadTexture(const StringRef& filePath)
{
    AssetsManager* manager = AssetsManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("No asset manager is initialised."));
    }
    return manager->LoadTexture(filePath);
}

}  // namespace zv
