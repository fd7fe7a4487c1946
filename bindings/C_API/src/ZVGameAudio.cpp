/*
 * Forwards flat C calls to the engine's game audio object, which RequireGameAudio supplies for
 * BGM, BGS, ME and SE. The path variants turn the C string into a PathName through PathOf, while
 * the Mem variants check the buffer, wrap it in a Sound and hand that to the matching FromSound
 * call. The work runs inside Guarded, so a C++ exception reaches the caller as a result code
 * instead of crossing the C boundary. The XYZ variants only pack their coordinates into a vector
 * and delegate.
 */
#include "ZarvecC/ZVGameAudio.h"

#include "AudioAccess.h"
#include "ExportGuard.h"
#include "MathInterop.h"

using namespace zv;
using namespace zv::capi;

namespace {

// A path is checked before the channels are touched.
PathName PathOf(const char* filePath)
{
    if (filePath == nullptr) {
        // Thrown rather than returned because PathOf has to yield a PathName; inside Guarded the
        // class of this exception decides the code, and ArgumentException maps to ZV_ERR_ARGUMENT.
        ZV_THROW(ArgumentException("filePath is null"));
    }
    return PathName(filePath);
}

}  // namespace

extern "C" {

ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGM(const char* filePath, float volume, float pitch, double fadeTime)
{
    return Guarded([&] {
        // The object expression is evaluated before the arguments, so whatever RequireGameAudio
        // raises is reported ahead of a null path.
        RequireGameAudio().PlayBGM(PathOf(filePath), volume, pitch, fadeTime);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGMMem(const void* data, int dataSize, float volume, float pitch,
                                               double fadeTime)
{
    return Guarded([&] {
        // Fetched before the buffer is examined, which keeps the order of failures the same as in
        // the path variants: audio first, arguments second.
        detail::GameAudioImpl& gameAudio = RequireGameAudio();
        if (IsBadMemory(data, dataSize)) {
            return ZV_ERR_ARGUMENT;
        }
        // This reference ends with the lambda, so a sound that is to play on must be held by the
        // game audio object.
        RefPtr<Sound> sound = CreateMemorySound(data, dataSize);
        gameAudio.PlayBGMFromSound(sound.Get(), volume, pitch, fadeTime);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_StopBGM(double fadeTime)
{
    return Guarded([&] {
        RequireGameAudio().StopBGM(fadeTime);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGS(const char* filePath, float volume, float pitch, double fadeTime)
{
    return Guarded([&] {
        RequireGameAudio().PlayBGS(PathOf(filePath), volume, pitch, fadeTime);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlayBGSMem(const void* data, int dataSize, float volume, float pitch,
                                               double fadeTime)
{
    return Guarded([&] {
        detail::GameAudioImpl& gameAudio = RequireGameAudio();
        if (IsBadMemory(data, dataSize)) {
            return ZV_ERR_ARGUMENT;
        }
        // Built only after the buffer has passed its check, as CreateMemorySound gets the raw
        // pointer and size.
        RefPtr<Sound> sound = CreateMemorySound(data, dataSize);
        gameAudio.PlayBGSFromSound(sound.Get(), volume, pitch, fadeTime);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_StopBGS(double fadeTime)
{
    return Guarded([&] {
        RequireGameAudio().StopBGS(fadeTime);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlayME(const char* filePath, float volume, float pitch)
{
    return Guarded([&] {
        RequireGameAudio().PlayME(PathOf(filePath), volume, pitch);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlayMEMem(const void* data, int dataSize, float volume, float pitch)
{
    return Guarded([&] {
        detail::GameAudioImpl& gameAudio = RequireGameAudio();
        if (IsBadMemory(data, dataSize)) {
            return ZV_ERR_ARGUMENT;
        }
        // As with BGM and BGS, the local reference lasts only until the lambda returns.
        RefPtr<Sound> sound = CreateMemorySound(data, dataSize);
        gameAudio.PlayMEFromSound(sound.Get(), volume, pitch);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_StopME(void)
{
    return Guarded([&] {
        RequireGameAudio().StopME();
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE(const char* filePath, float volume, float pitch)
{
    return Guarded([&] {
        RequireGameAudio().PlaySE(PathOf(filePath), volume, pitch);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3D(const char* filePath, const ZVVector3* position, float distance,
                                             float volume, float pitch)
{
    return Guarded([&] {
        detail::GameAudioImpl& gameAudio = RequireGameAudio();
        // Tested before PathOf runs: with both pointers null the call returns from here and no
        // ArgumentException is raised.
        if (position == nullptr) {
            return ZV_ERR_ARGUMENT;
        }
        gameAudio.PlaySE3D(PathOf(filePath), Load(position), distance, volume, pitch);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3DXYZ(const char* filePath, float x, float y, float z, float distance,
                                                float volume, float pitch)
{
    // The vector lives on this stack frame, which is enough because the callee reads it before
    // returning; its address is never null, so the position check cannot fail on this route.
    const ZVVector3 position = {x, y, z};
    return ZVGameAudio_PlaySE3D(filePath, &position, distance, volume, pitch);
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySEMem(const void* data, int dataSize, float volume, float pitch)
{
    return Guarded([&] {
        detail::GameAudioImpl& gameAudio = RequireGameAudio();
        if (IsBadMemory(data, dataSize)) {
            return ZV_ERR_ARGUMENT;
        }
        RefPtr<Sound> sound = CreateMemorySound(data, dataSize);
        gameAudio.PlaySEFromSound(sound.Get(), volume, pitch);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3DMem(const void* data, int dataSize, const ZVVector3* position,
                                                float distance, float volume, float pitch)
{
    return Guarded([&] {
        detail::GameAudioImpl& gameAudio = RequireGameAudio();
        // Both pointers are checked before a sound is created, so a missing position costs no work
        // on the data.
        if (IsBadMemory(data, dataSize) || position == nullptr) {
            return ZV_ERR_ARGUMENT;
        }
        RefPtr<Sound> sound = CreateMemorySound(data, dataSize);
        // The effect is a new sound over these data, which takes over the
        // 3D flag, the position and the distance.
        sound->Set3DEnabled(true);
        // The setters have to come before the play call, since the effect takes its values from
        // this sound when it is made.
        sound->SetEmitterPosition(Load(position));
        sound->SetEmitterMaxDistance(distance);
        gameAudio.PlaySEFromSound(sound.Get(), volume, pitch);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_PlaySE3DMemXYZ(const void* data, int dataSize, float x, float y, float z,
                                                   float distance, float volume, float pitch)
{
    const ZVVector3 position = {x, y, z};
    // Delegating keeps the buffer check and the 3D set-up in one place; no Guarded is needed here
    // because the callee has its own.
    return ZVGameAudio_PlaySE3DMem(data, dataSize, &position, distance, volume, pitch);
}

ZV_API ZVResult ZV_CALL ZVGameAudio_StopSE(void)
{
    return Guarded([&] {
        RequireGameAudio().StopSE();
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_SetBGMVolume(float volume, double fadeTime)
{
    return Guarded([&] {
        RequireGameAudio().SetBGMVolume(volume, fadeTime);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVGameAudio_SetBGSVolume(float volume, double fadeTime)
{
    return Guarded([&] {
        RequireGameAudio().SetBGSVolume(volume, fadeTime);
        return ZV_OK;
    });
}

}  // extern "C"
