#pragma once

#include "Audio/IAudioVoiceEngine.h"

#include <memory>

namespace zv::detail {

// The build's XAudio2-shaped engine, started with its mastering voice; null
// when there is no runtime or no output device. Each platform folder
// defines it once.
std::unique_ptr<IAudioVoiceEngine> CreatePlatformAudioVoiceEngine();

}  // namespace zv::detail
