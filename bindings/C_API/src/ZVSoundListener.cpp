/*
 * Sets the position, direction, up direction and velocity of the sound listener. There is no
 * handle, because the listener data belongs to the audio device. The exported functions pick a
 * field with a pointer to member and hand it to StoreListener, which finds the device, takes its
 * listener lock and writes that one field. The XYZ forms pack three floats and follow the same
 * path.
 */
#include "ZarvecC/ZVSoundListener.h"

#include "AudioAccess.h"
#include "ExportGuard.h"
#include "MathInterop.h"

#include "Threading/MutexScopedLock.h"

using namespace zv;
using namespace zv::capi;

namespace {

// Without an audio manager the call fails with the invalid-operation code,
// kept as the last error like every other failure.
ZVResult StoreListener(Vector3 detail::SoundListenerData::*field, const ZVVector3* value)
{
    if (value == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // FindAudioManager may give null, so the device is fetched conditionally. A missing
        // manager and a manager without a device then end in the same exception.
        detail::AudioManager* manager = FindAudioManager();
        detail::AudioDevice* device = manager != nullptr ? manager->GetAudioDevice() : nullptr;
        if (device == nullptr) {
            ZV_THROW(InvalidOperationException("The audio manager is not initialized."));
        }
        // Held until the lambda returns, so code that takes the same lock cannot see a vector with
        // just some of its components replaced.
        MutexScopedLock lock(device->GetSoundListenerLock());
        device->GetSoundListenerData().*field = Load(value);
        return ZV_OK;
    });
}

// The local struct stays alive for the whole inner call, and its address is never null, so the
// argument error cannot occur on this path.
ZVResult StoreListener(Vector3 detail::SoundListenerData::*field, float x, float y, float z)
{
    const ZVVector3 value = {x, y, z};
    return StoreListener(field, &value);
}

}  // namespace

extern "C" {

ZV_API ZVResult ZV_CALL ZVSoundListener_SetPosition(const ZVVector3* position)
{
    return StoreListener(&detail::SoundListenerData::position, position);
}

ZV_API ZVResult ZV_CALL ZVSoundListener_SetPositionXYZ(float x, float y, float z)
{
    return StoreListener(&detail::SoundListenerData::position, x, y, z);
}

// The vector is stored as given and is not normalized here. Direction and up direction are written
// by separate calls, each with its own lock, so a reader may see a new direction with the old up
// direction.
ZV_API ZVResult ZV_CALL ZVSoundListener_SetDirection(const ZVVector3* direction)
{
    return StoreListener(&detail::SoundListenerData::direction, direction);
}

ZV_API ZVResult ZV_CALL ZVSoundListener_SetDirectionXYZ(float x, float y, float z)
{
    return StoreListener(&detail::SoundListenerData::direction, x, y, z);
}

ZV_API ZVResult ZV_CALL ZVSoundListener_SetUpDirection(const ZVVector3* direction)
{
    return StoreListener(&detail::SoundListenerData::upDirection, direction);
}

ZV_API ZVResult ZV_CALL ZVSoundListener_SetUpDirectionXYZ(float x, float y, float z)
{
    return StoreListener(&detail::SoundListenerData::upDirection, x, y, z);
}

// Stored independently of the position; moving the listener with ZVSoundListener_SetPosition
// leaves the velocity as it was.
ZV_API ZVResult ZV_CALL ZVSoundListener_SetVelocity(const ZVVector3* velocity)
{
    return StoreListener(&detail::SoundListenerData::velocity, velocity);
}

ZV_API ZVResult ZV_CALL ZVSoundListener_SetVelocityXYZ(float x, float y, float z)
{
    return StoreListener(&detail::SoundListenerData::velocity, x, y, z);
}

}  // extern "C"
