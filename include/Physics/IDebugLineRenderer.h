#pragma once

#include "Math/Vector3.h"

namespace zv::Physics {

// Receives the world's debug drawing as lines. Colours are red, green and
// blue in 0..1, one for each end.
class IDebugLineRenderer
{
public:
    virtual void DrawLine(const Vector3& from, const Vector3& to,
                          const Vector3& fromColor, const Vector3& toColor) = 0;

protected:
    ~IDebugLineRenderer() = default;
};

}  // namespace zv::Physics
