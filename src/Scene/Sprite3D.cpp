/*
 * Makes sprites on the PlaneZInverse plane in the running manager's default 3D graph, each Create
 * overload adding one setting to the one before.
 */
#include "Scene/Sprite3D.h"

#include "Scene/MMDSceneGraph.h"
#include "Scene/SceneGraphManager.h"

namespace zv {

ZV_SCENE_TYPE_INFO_IMPLEMENT(Sprite3D, Sprite);

Sprite3D::Sprite3D() = default;

Sprite3D::~Sprite3D() = default;

void Sprite3D::Initialize(SceneGraph* owner) { Sprite::Initialize(owner, SpriteCoord::PlaneZInverse); }

RefPtr<Sprite3D> Sprite3D::Create()
{
    SceneGraphManager* manager = SceneGraphManager::GetCheckedInstance();
    RefPtr<Sprite3D> sprite = NewObject<Sprite3D>();
    sprite->Initialize(manager->GetDefault3DSceneGraph());
    return sprite;
}

RefPtr<Sprite3D> Sprite3D::Create(float width, float height)
{
    RefPtr<Sprite3D> sprite = Create();
    // A size given here is kept when a texture follows; only if both sides are negative does it
    // follow the texture.
    sprite->SetSize(SizeF(width, height));
    return sprite;
}

RefPtr<Sprite3D> Sprite3D::Create(float width, float height, Texture* texture)
{
    RefPtr<Sprite3D> sprite = Create(width, height);
    sprite->SetTexture(texture);
    return sprite;
}

}  // namespace zv
