/*
 * Creates 2D sprites and puts them in the engine's default 2D scene graph. Both creation functions
 * lead to CreateSprite, which resolves the optional texture, finds the graph, initializes the
 * sprite in it and registers the sprite to obtain a handle.
 */
#include "ZarvecC/ZVSprite2D.h"

#include "ExportGuard.h"
#include "GraphicsAccess.h"
#include "ZVWISprite2D.h"

#include "Graphics/Texture.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/SceneGraphManager.h"

using namespace zv;
using namespace zv::capi;

namespace {

// Walks from the engine to the scene manager to its default 2D graph. A missing link throws, so
// the caller gets a usable pointer or none at all; it must therefore be called inside Guarded.
Basic2DSceneGraph* RequireDefault2DSceneGraph()
{
    SceneGraphManager* scene = ZVManager::GetInstance().RequireEngine().GetSceneGraphManager();
    Basic2DSceneGraph* graph = scene != nullptr ? scene->GetDefault2DSceneGraph() : nullptr;
    if (graph == nullptr) {
        ZV_THROW(InvalidOperationException("The default 2D scene graph is not initialized."));
    }
    return graph;
}

ZVResult CreateSprite(ZVHandle texture, ZVHandle* outSprite2D)
{
    if (outSprite2D == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // The texture is checked first, so that a bad handle leaves no
        // sprite in the scene.
        Texture* object = texture != 0 ? &ObjectOf<Texture>(texture, "texture") : nullptr;
        // Also looked up before the sprite is made, so a missing graph fails with nothing to undo.
        Basic2DSceneGraph* graph = RequireDefault2DSceneGraph();
        RefPtr<ZVWISprite2D> sprite = NewObject<ZVWISprite2D>();
        sprite->Initialize(graph);
        sprite->SetTexture(object);
        // Registered last, so the caller receives a handle just for a sprite that is already
        // initialized and textured.
        return RegisterObject(sprite, outSprite2D);
    });
}

}  // namespace

extern "C" {

// Passes texture handle 0, which CreateSprite takes as a sprite without a texture.
ZV_API ZVResult ZV_CALL ZVSprite2D_Create(ZVHandle* outSprite2D) { return CreateSprite(0, outSprite2D); }

ZV_API ZVResult ZV_CALL ZVSprite2D_CreateFromTexture(ZVHandle texture, ZVHandle* outSprite2D)
{
    return CreateSprite(texture, outSprite2D);
}

ZV_API void ZV_CALL ZVSprite2D_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        Sprite2D::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
