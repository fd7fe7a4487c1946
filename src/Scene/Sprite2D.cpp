/*
 * Makes sprites of the 2D coordinate kind in the running manager's default 2D graph. The Create
 * overloads build on each other: the one for a path loads a texture and passes it to the one for
 * textures, which starts from the plain one.
 */
#include "Scene/Sprite2D.h"

#include "Base/Exception.h"
#include "Graphics/Texture2D.h"
#include "Graphics/TextureFormat.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/SceneGraphManager.h"

namespace zv {

ZV_SCENE_TYPE_INFO_IMPLEMENT(Sprite2D, Sprite);

Sprite2D::Sprite2D() = default;

Sprite2D::~Sprite2D() = default;

void Sprite2D::Initialize(SceneGraph* owner) { Sprite::Initialize(owner, SpriteCoord::Coord2D); }

RefPtr<Sprite2D> Sprite2D::Create()
{
    SceneGraphManager* manager = SceneGraphManager::GetCheckedInstance();
    RefPtr<Sprite2D> sprite = NewObject<Sprite2D>();
    sprite->Initialize(manager->GetDefault2DSceneGraph());
    return sprite;
}

RefPtr<Sprite2D> Sprite2D::Create(const StringRef& filePath)
{
    SceneGraphManager* manager = SceneGraphManager::GetCheckedInstance();
    RefPtr<Texture2D> texture = NewObject<Texture2D>();
    texture->Initialize(manager->GetGraphicsManager(), filePath, TextureFormat::R8G8B8A8, 1);
    return Create(texture.Get());
}

RefPtr<Sprite2D> Sprite2D::Create(Texture* texture)
{
    RefPtr<Sprite2D> sprite = Create();
    // Comes after Create has initialized the sprite, since SetTexture throws without a material.
    sprite->SetTexture(texture);
    return sprite;
}

}  // namespace zv
