#pragma once

#include "Base/RefPtr.h"
#include "Scene/Sprite.h"
#include "Text/StringRef.h"

namespace zv {

// A sprite in the default 2D scene graph: its node origin is its top-left
// pixel.
class Sprite2D : public Sprite
{
    ZV_SCENE_TYPE_INFO_DECLARE();

public:
    Sprite2D();
    ~Sprite2D() override;

    void Initialize(SceneGraph* owner);

    // Each returns the caller's reference; the default 2D graph's root
    // holds another. Without a running scene-graph manager:
    // zv::InvalidOperationException.
    static RefPtr<Sprite2D> Create();
    // The texture is loaded as R8G8B8A8 with one mip level; its failure is
    // raised before any sprite exists.
    static RefPtr<Sprite2D> Create(const StringRef& filePath);
    static RefPtr<Sprite2D> Create(Texture* texture);
};

}  // namespace zv
