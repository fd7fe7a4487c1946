#pragma once

#include "Math/Vector3.h"

namespace zv {

// The listener of the 3D calculation, on the process-wide audio manager's
// main device. zv::InvalidOperationException without an audio manager.
class SoundListener
{
public:
    SoundListener() = delete;

    static void SetPosition(const Vector3& position);
    static void SetPosition(float x, float y, float z) { SetPosition(Vector3(x, y, z)); }
    static Vector3 GetPosition();
    static void SetDirection(const Vector3& direction);
    static void SetDirection(float x, float y, float z) { SetDirection(Vector3(x, y, z)); }
    static Vector3 GetDirection();
    static void SetUpDirection(const Vector3& direction);
    static void SetUpDirection(float x, float y, float z) { SetUpDirection(Vector3(x, y, z)); }
    static Vector3 GetUpDirection();
    static void SetVelocity(const Vector3& velocity);
    static void SetVelocity(float x, float y, float z) { SetVelocity(Vector3(x, y, z)); }
    static Vector3 GetVelocity();
};

}  // namespace zv
