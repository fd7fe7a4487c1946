/*
 * Keeps the single listener's position, directions and velocity in the global manager's audio
 * device, not in this class. Each setter and getter goes through Store or Load, which find the
 * device and access one field under the device's listener lock.
 */
#include "Audio/SoundListener.h"

#include "Audio/AudioDevice.h"
#include "Audio/AudioManager.h"
#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"

namespace zv {

namespace {

// Throws when either the manager or its device is absent, so a listener value can't be set ahead
// of time.
detail::AudioDevice& RequireListenerDevice()
{
    detail::AudioManager* manager = detail::AudioManager::GetInstance(nullptr);
    if (manager == nullptr || manager->GetAudioDevice() == nullptr) {
        ZV_THROW(InvalidOperationException("the audio manager is not initialised"));
    }
    return *manager->GetAudioDevice();
}

// The member pointer picks the field, so one function serves all four setters. Each call locks
// separately: a reader may see a new position with the old velocity.
void Store(Vector3 detail::SoundListenerData::*field, const Vector3& value)
{
    detail::AudioDevice& device = RequireListenerDevice();
    MutexScopedLock lock(device.GetSoundListenerLock());
    device.GetSoundListenerData().*field = value;
}

// Returns a copy made while the lock is held.
Vector3 Load(Vector3 detail::SoundListenerData::*field)
{
    detail::AudioDevice& device = RequireListenerDevice();
    MutexScopedLock lock(device.GetSoundListenerLock());
    return device.GetSoundListenerData().*field;
}

}  // namespace

void SoundListener::SetPosition(const Vector3& position)
{
    Store(&detail::SoundListenerData::position, position);
}

Vector3 SoundListener::GetPosition()
{
    return Load(&detail::SoundListenerData::position);
}

void SoundListener::SetDirection(const Vector3& direction)
{
    Store(&detail::SoundListenerData::direction, direction);
}

Vector3 SoundListener::GetDirection()
{
    return Load(&detail::SoundListenerData::direction);
}

// Stored as given, without normalising: (0, 2, 0) reads back as (0, 2, 0).
void SoundListener::SetUpDirection(const Vector3& direction)
{
    Store(&detail::SoundListenerData::upDirection, direction);
}

Vector3 SoundListener::GetUpDirection()
{
    return Load(&detail::SoundListenerData::upDirection);
}

void SoundListener::SetVelocity(const Vector3& velocity)
{
    Store(&detail::SoundListenerData::velocity, velocity);
}

Vector3 SoundListener::GetVelocity()
{
    return Load(&detail::SoundListenerData::velocity);
}

}  // namespace zv
