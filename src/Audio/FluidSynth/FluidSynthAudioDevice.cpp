/*
 * Sets up MIDI playback through FluidSynth and creates a player for each MIDI stream. Initialize
 * picks a sound font and tries it out, and the path it leaves in mSoundFontPath decides what
 * CreateAudioPlayer makes. An empty path, or a stream whose main device has no voice engine, gives
 * a silent player instead of an error. The synthesised sound goes out through the main device's
 * voice engine, so this device opens no output of its own.
 */
#include "Audio/FluidSynth/FluidSynthAudioDevice.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioStream.h"
#include "Audio/FluidSynth/FluidSynthAudioPlayer.h"
#include "Audio/NullAudioPlayer.h"
#include "Audio/XAudio2AudioDevice.h"
#include "Base/Exception.h"
#include "Base/Logger.h"
#include "FluidSynth/FluidSynthSynth.h"
#include "PlatformMidiAudioDevice.h"

#include <fstream>

namespace zv::detail {

namespace {

// Debian's General MIDI fonts: timgm6mb-soundfont, then whatever the
// alternatives system names as the default.
constexpr const char* DefaultSoundFontPaths[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// Opens the file for reading, so one that exists but cannot be read counts as missing.
bool FileExists(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.good();
}

// Walks from the stream to its manager, then to the main device and its engine. Any missing link,
// or a main device of another type, gives null. The engine is borrowed from the main device.
IAudioVoiceEngine* FindVoiceEngine(AudioStream* stream)
{
    AudioManager* manager = stream != nullptr ? stream->GetAudioManager() : nullptr;
    auto* mainDevice = manager != nullptr ? dynamic_cast<XAudio2AudioDevice*>(manager->GetAudioDevice()) : nullptr;
    return mainDevice != nullptr ? mainDevice->GetVoiceEngine() : nullptr;
}

}  // namespace

FluidSynthAudioDevice::FluidSynthAudioDevice() = default;

FluidSynthAudioDevice::~FluidSynthAudioDevice() = default;

std::vector<std::string> FluidSynthAudioDevice::GetDefaultSoundFontPaths()
{
    return std::vector<std::string>(std::begin(DefaultSoundFontPaths), std::end(DefaultSoundFontPaths));
}

void FluidSynthAudioDevice::Initialize(const ConfigData& configData)
{
    mMode = configData.mode;
    mReverbLevel = configData.reverbLevel;
    // Cleared first, so a repeated call cannot keep the font of an earlier configuration.
    mSoundFontPath.clear();
    // In mode 0 no font is looked for, and CreateAudioPlayer refuses MIDI streams.
    if (mMode == 0) {
        return;
    }
    // Configured paths replace the defaults entirely; the two lists are not merged.
    const std::vector<std::string> paths =
        configData.soundFontPaths.empty() ? GetDefaultSoundFontPaths() : configData.soundFontPaths;
    for (const std::string& path : paths) {
        if (FileExists(path)) {
            // The first path that opens wins, so the list is in order of preference.
            mSoundFontPath = path;
            break;
        }
    }
    if (mSoundFontPath.empty()) {
        Logger::WriteLine(Logger::Warning, "no General MIDI sound font found: MIDI sounds play silently");
        return;
    }
    // The synthesiser starts with the device, so that a broken sound font
    // shows at start-up rather than at the first MIDI sound.
    try {
        // A trial object, destroyed at once: each player later builds its own from the same path,
        // rate and reverb level.
        FluidSynthSynth synth(mSoundFontPath, SampleRate, mReverbLevel);
    } catch (const Exception& e) {
        Logger::WriteLine(Logger::Warning, "MIDI sounds play silently: %s", e.GetMessage());
        // The empty path is what makes CreateAudioPlayer fall back to the silent player.
        mSoundFontPath.clear();
    }
}

// Returns null for any mode other than MIDI, and throws for MIDI when the device is in mode 0.
// Both kinds of player are initialised here before they are returned.
RefPtr<AudioPlayer> FluidSynthAudioDevice::CreateAudioPlayer(AudioStream* stream, bool enable3D,
                                                             SoundPlayingMode mode)
{
    if (mode != SoundPlayingMode::Midi) {
        return nullptr;
    }
    if (mMode == 0) {
        ZV_THROW(InvalidOperationException());
    }
    IAudioVoiceEngine* engine = FindVoiceEngine(stream);
    RefPtr<AudioPlayer> player;
    if (mSoundFontPath.empty() || engine == nullptr) {
        player = NewObject<NullAudioPlayer>(this);
    } else {
        player = NewObject<FluidSynthAudioPlayer>(this, engine, mSoundFontPath, SampleRate, mReverbLevel);
    }
    player->Initialize(stream, enable3D);
    return player;
}

// The unnamed pointer argument is ignored. No font paths are set, so Initialize searches the
// default ones.
RefPtr<AudioDevice> CreatePlatformMidiAudioDevice(DirectMusicMode mode, void*, float reverbLevel)
{
    RefPtr<FluidSynthAudioDevice> device = NewObject<FluidSynthAudioDevice>();
    FluidSynthAudioDevice::ConfigData data;
    data.mode = mode;
    data.reverbLevel = reverbLevel;
    device->Initialize(data);
    return RefPtr<AudioDevice>(device.Get(), true);
}

}  // namespace zv::detail
