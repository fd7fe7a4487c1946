// A MIDI sound through the build's real output on Linux: FluidSynth renders
// into a voice of the FAudio device, which SDL's disk driver writes as float
// stereo at 48 kHz.
#include "../../audio/MidiBuilder.h"

#include "Audio/AudioManager.h"
#include "Audio/FluidSynth/FluidSynthAudioDevice.h"
#include "Audio/Sound.h"
#include "IO/FileManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

TEST(MidiCaptureTest, AMelodyComesOutOfTheRealOutputAndEnds)
{
    // The process id keeps runs of other build trees on this machine apart.
    const std::string captureFile = ::testing::TempDir() + "zv-capture-midi-" + std::to_string(getpid()) + ".raw";
    setenv("SDL_DISKAUDIOFILE", captureFile.c_str(), 1);
    std::remove(captureFile.c_str());

    zv::RefPtr<zv::FileManager> fileManager = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
    zv::RefPtr<zv::detail::AudioManager> manager = zv::NewObject<zv::detail::AudioManager>();
    zv::detail::AudioManager::ConfigData data;
    data.fileManager = fileManager.Get();
    data.directMusicMode = 1;
    manager->Initialize(data);
    ASSERT_NE(nullptr, dynamic_cast<zv::detail::FluidSynthAudioDevice*>(manager->GetMidiAudioDevice()));

    const audiotest::Bytes melody = audiotest::MakeMelody(false);
    zv::RefPtr<zv::Sound> sound = zv::Sound::Create(
        manager.Get(), zv::MemoryStream::Create(melody.data(), melody.size(), true).Get(), zv::SoundLoadingMode::Sync);
    sound->Play();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    while (sound->GetPlayingState() != zv::SoundPlayingState::Stopped && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(zv::SoundPlayingState::Stopped, sound->GetPlayingState());
    sound = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    manager->Finalize();

    FILE* file = std::fopen(captureFile.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    float frame[2];
    float peak = 0.0f;
    size_t loudFrames = 0;
    while (std::fread(frame, sizeof(float), 2, file) == 2) {
        const float level = std::fmax(std::fabs(frame[0]), std::fabs(frame[1]));
        peak = std::fmax(peak, level);
        loudFrames += level > 0.01f ? 1 : 0;
    }
    std::fclose(file);
    std::remove(captureFile.c_str());
    EXPECT_GT(peak, 0.05f);
    // The notes sound for much of their second, not as a click.
    EXPECT_GT(loudFrames, 48000u / 4);
}

}  // namespace
