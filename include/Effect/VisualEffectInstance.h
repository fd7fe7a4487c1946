#pragma once

#include "Math/Matrix.h"
#include "Scene/SceneTypeInfo.h"

namespace zv {

// One playing occurrence of a visual effect, made by the effect's Play. The
// effect engine implements it over its runtime; none of the operations
// reports errors.
class VisualEffectInstance : public tr::ReflectionObject
{
    ZV_SCENE_TYPE_INFO_DECLARE();

public:
    VisualEffectInstance();
    ~VisualEffectInstance() override;

    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual void SetWorldMatrix(const Matrix& matrix) = 0;
};

}  // namespace zv
