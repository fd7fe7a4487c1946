/*
 * Creates sounds from a file or from memory and controls them through handles. Creation needs a
 * running audio manager and ends in RegisterObject, which supplies the handle for the later calls.
 * Setters and playback commands go through WithSound, getters through ReadSound; both refuse
 * handle 0, look up the sound inside Guarded and turn a failure into a result code. Flags, modes
 * and counts are converted between C and engine types at this border.
 */
#include "ZarvecC/ZVSound.h"

#include "AudioAccess.h"
#include "ExportGuard.h"
#include "MathInterop.h"
#include "ObjectHandles.h"

#include "Reflection/TypeInfo.h"

using namespace zv;
using namespace zv::capi;

namespace {

// The method pattern: handle 0 fails before any work; the operation runs
// on the handle's sound.
template <typename Body>
ZVResult WithSound(ZVHandle handle, Body&& body)
{
    // This check returns directly, outside Guarded. A nonzero handle that names no usable sound
    // fails later, in SoundOf.
    if (handle == 0) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // The body's own return value is ignored: an operation reports failure by throwing, and
        // reaching the next line means success.
        body(SoundOf(handle));
        return ZV_OK;
    });
}

// The same for a query: nothing is written unless the whole call succeeds.
template <typename T, typename Query>
ZVResult ReadSound(ZVHandle handle, T* out, Query&& query)
{
    // T is deduced from the out pointer, so that pointer decides the type the query result is
    // converted to.
    if (handle == 0 || out == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // The query finishes before the caller's variable is touched. If it throws, the old value
        // stays in place.
        const T value = query(SoundOf(handle));
        *out = value;
        return ZV_OK;
    });
}

// Gives the loop and 3D queries the C interface's own true and false constants, since ReadSound
// stores a ZVBool for them.
ZVBool AsBool(bool value)
{
    return value ? ZV_TRUE : ZV_FALSE;
}

}  // namespace

extern "C" {

ZV_API void ZV_CALL ZVSound_SetBindingTypeInfo(void* data)
{
    Sound::GetClassTypeInfo()->SetBindingTypeInfo(data);
}

// The audio manager is required before the arguments are looked at. Without one, even a null path
// is reported as the missing manager and not as an argument error.
ZV_API ZVResult ZV_CALL ZVSound_Create(const char* filePath, ZVHandle* outHandle)
{
    return Guarded([&] {
        detail::AudioManager& manager = RequireAudioManager();
        if (filePath == nullptr || outHandle == nullptr) {
            return ZV_ERR_ARGUMENT;
        }
        // The RefPtr holds the new sound until RegisterObject has dealt with it, so a failure on
        // the way does not leak the object.
        RefPtr<Sound> sound = Sound::Create(&manager, filePath);
        return RegisterObject(sound, outHandle);
    });
}

// Memory counterpart of ZVSound_Create, with the same order of checks: manager first, then data,
// size and out pointer.
ZV_API ZVResult ZV_CALL ZVSound_CreateMem(const void* data, int dataSize, ZVHandle* outHandle)
{
    return Guarded([&] {
        // Called for its check alone; the returned manager is not needed, because
        // CreateMemorySound takes just the data and its size.
        RequireAudioManager();
        if (IsBadMemory(data, dataSize) || outHandle == nullptr) {
            return ZV_ERR_ARGUMENT;
        }
        RefPtr<Sound> sound = CreateMemorySound(data, dataSize);
        return RegisterObject(sound, outHandle);
    });
}

// The volume is handed on unchanged, with no clamping at this level. Pitch and emitter distance
// are treated the same way.
ZV_API ZVResult ZV_CALL ZVSound_SetVolume(ZVHandle handle, float volume)
{
    return WithSound(handle, [&](Sound& sound) { sound.SetVolume(volume); });
}

ZV_API ZVResult ZV_CALL ZVSound_GetVolume(ZVHandle handle, float* outVolume)
{
    return ReadSound(handle, outVolume, [](Sound& sound) { return sound.GetVolume(); });
}

ZV_API ZVResult ZV_CALL ZVSound_SetPitch(ZVHandle handle, float pitch)
{
    return WithSound(handle, [&](Sound& sound) { sound.SetPitch(pitch); });
}

ZV_API ZVResult ZV_CALL ZVSound_GetPitch(ZVHandle handle, float* outPitch)
{
    return ReadSound(handle, outPitch, [](Sound& sound) { return sound.GetPitch(); });
}

ZV_API ZVResult ZV_CALL ZVSound_SetLoopEnabled(ZVHandle handle, ZVBool enabled)
{
    // Any nonzero value switches looping on, not just ZV_TRUE.
    return WithSound(handle, [&](Sound& sound) { sound.SetLoopEnabled(enabled != 0); });
}

ZV_API ZVResult ZV_CALL ZVSound_IsLoopEnabled(ZVHandle handle, ZVBool* outEnabled)
{
    return ReadSound(handle, outEnabled, [](Sound& sound) { return AsBool(sound.IsLoopEnabled()); });
}

// The handle is checked first; a negative range is then out of range.
ZV_API ZVResult ZV_CALL ZVSound_SetLoopRange(ZVHandle handle, int begin, int length)
{
    // The range test sits inside the body so that it runs after the handle lookup and its
    // exception is turned into a result code by Guarded.
    return WithSound(handle, [&](Sound& sound) {
        // Must come before the casts below: a begin of -1 would otherwise turn into 4294967295 as
        // uint32_t. Zero passes for both values and is left to the engine.
        if (begin < 0 || length < 0) {
            ZV_THROW(OutOfRangeException("A loop range of %d samples from %d.", length, begin));
        }
        sound.SetLoopRange(static_cast<uint32_t>(begin), static_cast<uint32_t>(length));
    });
}

ZV_API ZVResult ZV_CALL ZVSound_Set3DEnabled(ZVHandle handle, ZVBool enabled)
{
    return WithSound(handle, [&](Sound& sound) { sound.Set3DEnabled(enabled != 0); });
}

ZV_API ZVResult ZV_CALL ZVSound_Is3DEnabled(ZVHandle handle, ZVBool* outEnabled)
{
    return ReadSound(handle, outEnabled, [](Sound& sound) { return AsBool(sound.Is3DEnabled()); });
}

// The mode crosses as a plain int and is cast by number, so the values C callers use must match
// those of SoundPlayingMode. The getter casts back in the same way.
ZV_API ZVResult ZV_CALL ZVSound_SetPlayingMode(ZVHandle handle, int mode)
{
    return WithSound(handle, [&](Sound& sound) { sound.SetPlayingMode(static_cast<SoundPlayingMode>(mode)); });
}

ZV_API ZVResult ZV_CALL ZVSound_GetPlayingMode(ZVHandle handle, int* outMode)
{
    return ReadSound(handle, outMode, [](Sound& sound) { return static_cast<int>(sound.GetPlayingMode()); });
}

// Has no setter: the state is changed through the play, stop, pause and resume calls below.
ZV_API ZVResult ZV_CALL ZVSound_GetPlayingState(ZVHandle handle, int* outState)
{
    return ReadSound(handle, outState, [](Sound& sound) { return static_cast<int>(sound.GetPlayingState()); });
}

ZV_API ZVResult ZV_CALL ZVSound_Play(ZVHandle handle)
{
    return WithSound(handle, [](Sound& sound) { sound.Play(); });
}

ZV_API ZVResult ZV_CALL ZVSound_Stop(ZVHandle handle)
{
    return WithSound(handle, [](Sound& sound) { sound.Stop(); });
}

ZV_API ZVResult ZV_CALL ZVSound_Pause(ZVHandle handle)
{
    return WithSound(handle, [](Sound& sound) { sound.Pause(); });
}

ZV_API ZVResult ZV_CALL ZVSound_Resume(ZVHandle handle)
{
    return WithSound(handle, [](Sound& sound) { sound.Resume(); });
}

// The behavior number is cast straight to SoundFadeBehavior, so it must follow that enum's values.
// Target volume and time are passed on as given.
ZV_API ZVResult ZV_CALL ZVSound_FadeVolume(ZVHandle handle, float targetVolume, double time, int behavior)
{
    return WithSound(handle, [&](Sound& sound) {
        sound.FadeVolume(targetVolume, time, static_cast<SoundFadeBehavior>(behavior));
    });
}

// Counts samples, not seconds. Dividing by the rate from ZVSound_GetSamplingRate gives seconds:
// 88200 samples at 44100 per second are 2 seconds.
ZV_API ZVResult ZV_CALL ZVSound_GetPlayedSamples(ZVHandle handle, int64_t* outSamples)
{
    return ReadSound(handle, outSamples,
                     [](Sound& sound) { return static_cast<int64_t>(sound.GetPlayedSamples()); });
}

ZV_API ZVResult ZV_CALL ZVSound_GetTotalSamples(ZVHandle handle, int64_t* outSamples)
{
    return ReadSound(handle, outSamples, [](Sound& sound) { return static_cast<int64_t>(sound.GetTotalSamples()); });
}

ZV_API ZVResult ZV_CALL ZVSound_GetSamplingRate(ZVHandle handle, int* outRate)
{
    return ReadSound(handle, outRate, [](Sound& sound) { return static_cast<int>(sound.GetSamplingRate()); });
}

// The pointer is checked here because WithSound knows just the handle. A null position and a zero
// handle give the same code, so the order of the two checks does not show.
ZV_API ZVResult ZV_CALL ZVSound_SetEmitterPosition(ZVHandle handle, const ZVVector3* position)
{
    if (position == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return WithSound(handle, [&](Sound& sound) { sound.SetEmitterPosition(Load(position)); });
}

// Packs the numbers into a local struct and uses the pointer version. The struct outlives the
// call, and the position is read before that call returns.
ZV_API ZVResult ZV_CALL ZVSound_SetEmitterPositionXYZ(ZVHandle handle, float x, float y, float z)
{
    const ZVVector3 position = {x, y, z};
    return ZVSound_SetEmitterPosition(handle, &position);
}

ZV_API ZVResult ZV_CALL ZVSound_SetEmitterVelocity(ZVHandle handle, const ZVVector3* velocity)
{
    if (velocity == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    // Velocity is a value of its own: setting it does not move the emitter position, and setting
    // the position does not derive a velocity.
    return WithSound(handle, [&](Sound& sound) { sound.SetEmitterVelocity(Load(velocity)); });
}

ZV_API ZVResult ZV_CALL ZVSound_SetEmitterVelocityXYZ(ZVHandle handle, float x, float y, float z)
{
    const ZVVector3 velocity = {x, y, z};
    return ZVSound_SetEmitterVelocity(handle, &velocity);
}

ZV_API ZVResult ZV_CALL ZVSound_SetEmitterMaxDistance(ZVHandle handle, float distance)
{
    return WithSound(handle, [&](Sound& sound) { sound.SetEmitterMaxDistance(distance); });
}

}  // extern "C"
