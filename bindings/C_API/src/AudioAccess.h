#pragma once

#include "ZVManager.h"

#include "Audio/AudioManager.h"
#include "Audio/GameAudioImpl.h"
#include "Audio/Sound.h"
#include "IO/MemoryStream.h"
#include "ZarvecC/ZVBase.h"

namespace zv::capi {

// The audio manager, or null before the engine and its audio are up and
// after termination.
inline detail::AudioManager* FindAudioManager()
{
    EngineManager* engine = ZVManager::GetInstance().GetEngine();
    return engine != nullptr ? engine->GetAudioManager() : nullptr;
}

inline detail::AudioManager& RequireAudioManager()
{
    detail::AudioManager* manager = FindAudioManager();
    if (manager == nullptr || manager->GetGameAudio() == nullptr) {
        ZV_THROW(InvalidOperationException("The audio manager is not initialized."));
    }
    return *manager;
}

inline detail::GameAudioImpl& RequireGameAudio()
{
    return *RequireAudioManager().GetGameAudio();
}

// The sound of a handle. A handle whose sound was released is an argument
// error; one outside the table is out of range.
inline Sound& SoundOf(ZVHandle handle)
{
    RequireAudioManager();
    tr::ReflectionObject* object = ZVManager::GetInstance().GetObject(handle);
    Sound* sound = dynamic_cast<Sound*>(object);
    if (sound == nullptr) {
        ZV_THROW(ArgumentException("the handle names no sound"));
    }
    return *sound;
}

// True for null data, the plain argument error. A size that is not
// positive raises zv::ArgumentException, which is kept as the last error.
inline bool IsBadMemory(const void* data, int dataSize)
{
    if (data == nullptr) {
        return true;
    }
    if (dataSize <= 0) {
        ZV_THROW(ArgumentException("Sound data of %d bytes.", dataSize));
    }
    return false;
}

// A sound over a copy of the caller's bytes, loaded at once. Every audio
// export copies: the caller may free its block as soon as the call returns,
// while the polling thread reads the sound's source for as long as it plays.
inline RefPtr<Sound> CreateMemorySound(const void* data, int dataSize)
{
    detail::AudioManager& manager = RequireAudioManager();
    RefPtr<MemoryStream> stream = MemoryStream::Create(data, static_cast<size_t>(dataSize), true);
    return Sound::Create(&manager, stream.Get(), SoundLoadingMode::Sync);
}

}  // namespace zv::capi
