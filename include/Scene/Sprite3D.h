#pragma once

#include "Base/RefPtr.h"
#include "Scene/Sprite.h"

namespace zv {

// A sprite in the default 3D scene graph, facing the camera's default view
// (PlaneZInverse) and centred on its node origin.
class Sprite3D : public Sprite
{
    ZV_SCENE_TYPE_INFO_DECLARE();

public:
    Sprite3D();
    ~Sprite3D() override;

    void Initialize(SceneGraph* owner);

    // Each returns the caller's reference; the default 3D graph's root
    // holds another. Without a running scene-graph manager:
    // zv::InvalidOperationException.
    static RefPtr<Sprite3D> Create();
    static RefPtr<Sprite3D> Create(float width, float height);
    static RefPtr<Sprite3D> Create(float width, float height, Texture* texture);
};

}  // namespace zv
