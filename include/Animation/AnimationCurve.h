#pragma once

#include "Base/RefObject.h"

namespace zv {

class AnimationCurveInstance;

// The shape of one animated value over time.
class AnimationCurve : public RefObject
{
public:
    // Applies the curve at `time` seconds through `instance`; true while the
    // curve still runs, false once it has reached its end.
    virtual bool UpdateValue(AnimationCurveInstance* instance, double time) = 0;
};

}  // namespace zv
