#pragma once

namespace zv::detail {

// Clamps to [low, high]; NaN, which compares false, gives low.
inline float ClampAudioValue(float value, float low, float high)
{
    if (!(value >= low)) {
        return low;
    }
    return value > high ? high : value;
}

constexpr float MinVolume = 0.0f;
constexpr float MaxVolume = 1.0f;
constexpr float MinPitch = 0.5f;
constexpr float MaxPitch = 2.0f;

}  // namespace zv::detail
