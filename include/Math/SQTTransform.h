#pragma once

#include "Math/Quaternion.h"
#include "Math/Vector3.h"

namespace zv {

// Scale, rotation and translation kept apart; Matrix(transform) gives S × R × T.
class SQTTransform
{
public:
    Vector3 Scale;
    Quaternion Rotation;
    Vector3 Translation;

    static const SQTTransform Identity;

    SQTTransform() : Scale(1.0f, 1.0f, 1.0f), Rotation(), Translation() {}
    SQTTransform(const Vector3& scale, const Quaternion& rotation, const Vector3& translation)
        : Scale(scale), Rotation(rotation), Translation(translation)
    {
    }
};

}  // namespace zv
