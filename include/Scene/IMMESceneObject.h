#pragma once

#include "Base/Array.h"
#include "Math/Matrix.h"
#include "Text/GenericString.h"

namespace zv {

class Light;

// The read-only view through which effect shaders query a node as a
// control object.
class IMMESceneObject
{
public:
    virtual ~IMMESceneObject() = default;

    virtual bool IsVisible() const = 0;
    virtual const Matrix& GetMatrix() const = 0;
    virtual float GetOpacity() const = 0;
    virtual const Matrix& GetFrameMatrix(const String& frameName) const = 0;
    virtual float GetMorphValue(const String& morphName) const = 0;
    // Null when the object keeps no such list.
    virtual Array<Light*>* GetAffectLightList() = 0;
};

}  // namespace zv
