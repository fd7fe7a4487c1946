#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/DirectMusicMode.h"
#include "Base/RefPtr.h"

namespace zv::detail {

// The build's MIDI device, started for the mode: DirectMusic on Windows,
// FluidSynth on Linux. Each platform folder defines it once.
RefPtr<AudioDevice> CreatePlatformMidiAudioDevice(DirectMusicMode mode, void* windowHandle, float reverbLevel);

}  // namespace zv::detail
